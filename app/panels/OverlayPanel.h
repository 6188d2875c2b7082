#pragma once
// The modal card the skills and achievements lists open in: the titled "RAVI://" frame on the
// window's colour with a soft shadow, sized to the text, holding the keyboard while shown (Return,
// Escape and Enter close it, the arrows step, Control and system-key shortcuts pass on).
// The widget is the card plus a margin for its shadow; presses on the margin go to what lies below.

#include "platform/KeyHold.h"
#include "settings/Theme.h"

#include <QImage>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

class QKeyEvent;

namespace halvane {

class PanelFrame;

class OverlayPanel : public QWidget {
    Q_OBJECT

public:
    // A step through the content: +1 for ↓, −1 for ↑.
    using Arrow = std::function<void(int step)>;

    static constexpr QSizeF skillsSize{480, 380};
    static constexpr QSizeF achievementsSize{520, 460};
    // How far the shadow reaches past the card's edge.
    static constexpr int shadowMargin = 30;
    static constexpr double cornerRadius = 10;

    // `title` comes without the "RAVI://" prefix, in the player's language; `baseSize` is the
    // card's size at text scale 1. The card takes `content`.
    OverlayPanel(const Theme& theme, const QString& title, const std::optional<QString>& trailing,
                 const QString& closeLabel, QSizeF baseSize, Arrow onArrow, std::function<void()> onClose,
                 QWidget* content, QWidget* parent = nullptr);
    ~OverlayPanel() override;

    // The card's size for `baseSize` at text scale `scale`: the width grows with the text up to
    // 1.25 times, the height up to 1.35 times, and neither ever shrinks below the base.
    static QSizeF cardSize(QSizeF baseSize, double scale);

    const Theme& theme() const { return theme_; }
    virtual void setTheme(const Theme& theme);
    void setTitle(const QString& title);
    void setTrailing(const std::optional<QString>& trailing);
    // The close symbol's tooltip, which screen readers read as its name too.
    void setCloseLabel(const QString& label);

    PanelFrame& frame() const { return *frame_; }
    QWidget* content() const;
    // Where the card lies within this widget; the rest is shadow.
    QRect cardRect() const;
    // The card holds the keyboard now.
    bool holdsKeys() const;

    QSize sizeHint() const override;

    // What holds the screen reader's focus once the card is up: the content's own choice, or
    // else the close symbol.
    virtual QWidget* readerFocus() const;

protected:
    // The card's answer to a key press while it is shown: true keeps the key from everyone else.
    virtual bool key(const QKeyEvent& key);
    // Keys with Control or the system key held are shortcuts, and pass on untouched.
    static bool isShortcut(const QKeyEvent& key);
    // Runs the close action. Nothing of the card may be touched afterwards: closing may end it.
    void dismiss();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void resizeToTheme();

    Theme theme_;
    QString title_;
    QSizeF baseSize_;
    Arrow onArrow_;
    std::function<void()> onClose_;
    QString closeLabel_;
    PanelFrame* frame_ = nullptr;
    // The shadow as last drawn, kept while the card's size and look stay the same.
    QImage shadow_;
    double shadowOpacity_ = -1;
    KeyHold keys_{*this, [this](const QKeyEvent& event, QWidget*) { return key(event); }};
};

}  // namespace halvane
