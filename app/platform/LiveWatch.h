#pragma once
// A widget is live while it is shown in the active window: the only time its motion can be seen.
// A LiveWatch follows one widget as it is shown and hidden and as its window gains or loses the
// activation, and calls back whenever the widget comes alive or stops being live, so that frame
// timers run only while someone can watch them.

#include <QObject>

#include <functional>

class QWidget;

namespace halvane {

class LiveWatch final : public QObject {
public:
    // Follows `widget` for as long as the watch lives; `onChange` runs after every change of `live()`.
    // A widget may hold its own watch as a member: the watch goes before the widget does.
    LiveWatch(QWidget& widget, std::function<void()> onChange);

    // The widget is shown and its window is the active one.
    bool live() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& widget_;
    std::function<void()> onChange_;
    // The state last told.
    bool told_ = false;
};

}  // namespace halvane
