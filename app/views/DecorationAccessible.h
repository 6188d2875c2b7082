#pragma once
// What a screen reader finds in the window's decoration (the backdrop and the CRT glass): nothing.
// They say they are invisible and have no name, so a reader passes them by.

#include <QAccessibleWidget>

namespace halvane {

class DecorationAccessible final : public QAccessibleWidget {
public:
    explicit DecorationAccessible(QWidget* widget);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    // Installs the factory that gives the backdrop and the CRT glass this interface; safe to call
    // repeatedly.
    static void install();
    // Makes `widget` (the backdrop or the CRT glass) pure decoration: the pointer and the keyboard
    // pass through it and screen readers pass it by.
    static void decorate(QWidget& widget);
};

}  // namespace halvane
