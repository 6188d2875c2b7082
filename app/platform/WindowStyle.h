#pragma once
// The program's widget style: Qt's own in every respect but two. Qt looks a standard icon up in
// the icon themes as soon as a widget asks for it (the menu bar asks for its overflow arrow as it
// is made), a scan of the icon folders that would hold up the first frame for an icon that is
// seldom shown. Here the lookup waits until the icon is first drawn or measured. And the line
// under a menu's or a button's letter runs below the font's descenders, where a letter that
// descends (the j of "Ajuda") doesn't hide it.

#include <QProxyStyle>

namespace halvane {

class WindowStyle final : public QProxyStyle {
    Q_OBJECT

public:
    // Makes it the application's style; once per process, before the first widget.
    static void install();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role = QPalette::NoRole) const override;
};

}  // namespace halvane
