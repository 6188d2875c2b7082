#pragma once
// The frame every titled panel wears: a header row with a small spaced-out title, an optional
// note at the right and an optional icon button, a thin rule under it, and the panel's content
// filling the rest, on a rounded translucent card with a thin border.

#include "settings/Theme.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace halvane {

// The icon button at the right end of a panel's header: a symbol name (see Symbols.h), its label,
// which is both its tooltip and the name screen readers hear, and what pressing it does.
struct PanelAccessory {
    QString icon;
    QString label;
    std::function<void()> action;
};

class PanelFrame final : public QWidget {
    Q_OBJECT

public:
    static constexpr double cornerRadius = 10;
    static constexpr double headerFontSize = 10;   // × text scale
    static constexpr double headerTracking = 3;    // not scaled
    static constexpr double iconSize = 12;         // × text scale
    static constexpr int headerPaddingX = 14;
    static constexpr int headerPaddingY = 10;
    static constexpr int iconLeadingPadding = 6;

    // Frames `content`, which the frame takes over and stretches over the space below the header.
    explicit PanelFrame(QWidget* content, QWidget* parent = nullptr);

    void setTheme(const Theme& theme);
    void setTitle(const QString& title);
    void setTrailing(const std::optional<QString>& trailing);
    void setAccessory(std::optional<PanelAccessory> accessory);
    // The note at the right is for the eye only: a list of keys, say, that the panel tells
    // screen readers in words elsewhere.
    void hideTrailingFromReader();

    QWidget* content() const { return content_; }
    QString title() const;
    std::optional<QString> trailing() const;
    // The header's icon button, or nullptr when the panel has none.
    QAbstractButton* accessoryButton() const;
    const Theme& theme() const { return theme_; }

    // The colour of the header's texts and icon in `theme`.
    static QColor headerColor(const Theme& theme);
    // The width of the border line in `theme`; only its inner half shows.
    static double borderWidth(const Theme& theme) { return theme.hc ? 1.5 : 1.0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Border;
    class SymbolButton;

    void restyle();
    // Cuts the content to the rounded card.
    void clipContent();

    Theme theme_;
    QWidget* header_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* trailing_ = nullptr;
    SymbolButton* accessory_ = nullptr;
    std::function<void()> action_;
    QWidget* rule_ = nullptr;
    QWidget* content_ = nullptr;
    Border* border_ = nullptr;
};

}  // namespace halvane
