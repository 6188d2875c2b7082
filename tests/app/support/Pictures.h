#pragma once
// Pictures the view tests leave in the test output folder, to be looked at by eye.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace halvane::testing {

// Saves `image` as `file` in the test output folder, which it makes first.
[[nodiscard]] inline bool keepPicture(const QImage& image, const QString& file)
{
    QDir().mkpath(HALVANE_TEST_OUTPUT_DIR);
    return image.save(QDir(HALVANE_TEST_OUTPUT_DIR).filePath(file));
}

inline bool keepPicture(const QPixmap& pixmap, const QString& file)
{
    return keepPicture(pixmap.toImage(), file);
}

// `widget` and its children drawn on a plain dark ground.
inline QImage pictureOf(QWidget& widget, const QColor& ground = QColor(40, 40, 40))
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter painter(&image);
    widget.render(&painter, {}, {}, QWidget::DrawChildren);
    return image;
}

}  // namespace halvane::testing
