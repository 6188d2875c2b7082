#pragma once
// A screen or panel holds the keyboard while it is shown: its handler goes on top of the program's
// key router whenever the widget shows and comes off when it hides or goes away.

#include "platform/KeyRouter.h"

#include <QObject>

class QWidget;

namespace halvane {

class KeyHold final : public QObject {
public:
    // Follows `widget` for as long as the hold lives; a shown widget holds the keys at once.
    // A widget may keep its own hold as a member: the hold lets go before the widget goes.
    KeyHold(QWidget& widget, KeyRouter::Handler handler);
    ~KeyHold() override;

    // The handler is on the router now.
    bool held() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts the handler on top of the router, leaving any earlier place.
    void take();
    void release();

    QWidget& widget_;
    KeyRouter::Handler handler_;
    KeyRouter::Handle handle_;
};

}  // namespace halvane
