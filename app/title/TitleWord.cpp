#include "title/TitleWord.h"

#include "title/Glow.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace halvane {

namespace {

// Room on either side for the glow and the entry's blur.
constexpr double sidePad = 2 * TitleWord::glowRadius;

}  // namespace

TitleWord::TitleWord(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TitleWord::setLetters(std::vector<Letter> letters)
{
    if (letters == letters_) return;
    const bool resize = letters.size() != letters_.size();
    letters_ = std::move(letters);
    if (resize) updateGeometry();
    update();
}

QString TitleWord::text() const
{
    QString out;
    for (const Letter& letter : letters_) out += letter.character;
    return out;
}

void TitleWord::setLetterFont(const QFont& font)
{
    if (font == font_) return;
    font_ = font;
    updateGeometry();
    update();
}

void TitleWord::setTracking(double tracking)
{
    if (tracking == tracking_) return;
    tracking_ = tracking;
    updateGeometry();
    update();
}

void TitleWord::setEntry(double blur, double opacity, double scale)
{
    if (blur == blur_ && opacity == opacity_ && scale == scale_) return;
    blur_ = blur;
    opacity_ = opacity;
    scale_ = scale;
    update();
}

double TitleWord::advance() const
{
    return QFontMetricsF(font_).horizontalAdvance(QChar('M'));
}

int TitleWord::verticalPad() const
{
    return int(std::ceil(glowRadius));
}

QSize TitleWord::sizeHint() const
{
    const QFontMetricsF metrics(font_);
    const double word = double(letters_.size()) * (advance() + tracking_);
    return {int(std::ceil(word + 2 * sidePad)), int(std::ceil(metrics.height())) + 2 * verticalPad()};
}

QImage& TitleWord::render(const QSizeF& size, double dpr)
{
    const QSize pixels = (size * dpr).toSize();
    if (frame_.size() != pixels) frame_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    QImage& image = frame_;
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    const QFontMetricsF metrics(font_);
    const double step = advance() + tracking_;
    const double word = double(letters_.size()) * step;
    const double left = (size.width() - word) / 2;
    const double baseline = (size.height() - metrics.height()) / 2 + metrics.ascent();

    // Glows first, all in one layer, so a letter's glow never covers its neighbour.
    HaloKey key{image.size(), dpr, font_, tracking_, {}};
    for (std::size_t i = 0; i < letters_.size(); ++i)
        if (letters_[i].glow.alpha() != 0) key.glowing.emplace_back(i, letters_[i]);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (!key.glowing.empty()) p.drawImage(QPointF(0, 0), halo(key, left, step, baseline));
    p.setFont(font_);
    for (std::size_t i = 0; i < letters_.size(); ++i) {
        p.setPen(letters_[i].colour);
        p.drawText(QPointF(left + double(i) * step, baseline), QString(letters_[i].character));
    }
    return image;
}

const QImage& TitleWord::halo(const HaloKey& key, double left, double step, double baseline) const
{
    if (!halo_.isNull() && key == haloKey_) return halo_;
    // Drawn over the last one when it has the size: the tail's glow changes it every frame.
    if (halo_.size() != key.pixels) halo_ = QImage(key.pixels, QImage::Format_ARGB32_Premultiplied);
    QImage& halo = halo_;
    halo.setDevicePixelRatio(key.dpr);
    halo.fill(Qt::transparent);
    {
        QPainter p(&halo);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font_);
        for (const auto& [i, letter] : key.glowing) {
            p.setPen(letter.glow);
            p.drawText(QPointF(left + double(i) * step, baseline), QString(letter.character));
        }
    }
    blur(halo, glowRadius * key.dpr);
    haloKey_ = key;
    return halo_;
}

void TitleWord::paintEvent(QPaintEvent*)
{
    if (opacity_ <= 0 || letters_.empty()) return;
    const double dpr = devicePixelRatioF();
    QImage& image = render(size(), dpr);
    if (blur_ > 0) blur(image, blur_ * dpr);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacity_);
    const QPointF centre = rect().center();
    painter.translate(centre);
    painter.scale(scale_, scale_);
    painter.translate(-centre);
    painter.drawImage(QPointF(0, 0), image);
}

}  // namespace halvane
