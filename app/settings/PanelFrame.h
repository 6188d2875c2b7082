#pragma once
// The titled frame every panel wears: a header with a small spaced-out title, an optional note
// and an optional icon button, a thin rule, and the panel's content on a rounded translucent card.

#include "settings/Theme.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QToolButton;

namespace halvane {

struct PanelAccessory {
    QString icon;
    QString label;
    std::function<void()> action;
};

class PanelFrame : public QWidget {
    Q_OBJECT

public:
    explicit PanelFrame(QWidget* content, QWidget* parent = nullptr);  // takes the content
    void setTheme(const Theme& theme);
    void setTitle(const QString& title);
    void setTrailing(const std::optional<QString>& trailing);
    void setAccessory(std::optional<PanelAccessory> accessory);
    QWidget* content() const { return content_; }
    QString title() const;
    std::optional<QString> trailing() const { return trailing_; }
    QAbstractButton* accessoryButton() const;  // nullptr without an accessory

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void restyle();

    Theme theme_;
    QWidget* content_ = nullptr;
    QWidget* header_ = nullptr;
    QWidget* rule_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* trailingLabel_ = nullptr;
    QToolButton* button_ = nullptr;
    std::optional<QString> trailing_;
    std::optional<PanelAccessory> accessory_;
};

}  // namespace halvane
