#pragma once
// The settings screen's row of tabs: each title spaced out in capitals over a thin underline that
// lights (and glows, in a dark look) under the current tab. When the keyboard is on the bar, the
// current tab is also filled and outlined. A click on a title reports that tab.

#include "settings/SettingsTab.h"
#include "settings/Theme.h"

#include <QStringList>
#include <QWidget>

namespace halvane {

class SettingsTabBar final : public QWidget {
    Q_OBJECT

public:
    explicit SettingsTabBar(QWidget* parent = nullptr);

    // `titles`: the five tab titles in tab order; `focused`: the keyboard is on the bar.
    void setState(const Theme& theme, SettingsTab current, bool focused, const QStringList& titles);
    SettingsTab current() const { return current_; }
    bool focused() const { return focused_; }
    // Where tab `index` is drawn.
    QRect tabRect(int index) const;
    // The current tab's underline glows.
    bool glows() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void tabClicked(SettingsTab tab);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QFont labelFont(bool current) const;
    double underlineHeight() const;

    Theme theme_;
    SettingsTab current_ = SettingsTab::text;
    bool focused_ = false;
    QStringList titles_;
};

}  // namespace halvane
