#pragma once
// Stand-in for the shared titled panel frame until it lands on main: a header with the title, a
// trailing text and an optional accessory button, the content below, on a bordered panel.

#include "settings/Theme.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace halvane {

struct PanelAccessory {
    QString icon;
    QString label;
    std::function<void()> action;
};

class PanelFrame : public QWidget {
    Q_OBJECT

public:
    explicit PanelFrame(QWidget* content, QWidget* parent = nullptr);
    void setTheme(const Theme& theme);
    void setTitle(const QString& title);
    void setTrailing(const std::optional<QString>& trailing);
    void setAccessory(std::optional<PanelAccessory> accessory);
    QWidget* content() const { return content_; }
    QString title() const { return title_; }
    std::optional<QString> trailing() const { return trailing_; }
    QAbstractButton* accessoryButton() const { return button_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    Theme theme_;
    QWidget* content_;
    QString title_;
    std::optional<QString> trailing_;
    std::optional<PanelAccessory> accessory_;
    QLabel* titleLabel_ = nullptr;
    QLabel* trailingLabel_ = nullptr;
    QAbstractButton* button_ = nullptr;
};

}  // namespace halvane
