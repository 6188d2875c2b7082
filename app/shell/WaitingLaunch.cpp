// The launch that found the game open in a copy that doesn't answer.

#include "shell/SingleInstance.h"

#include "platform/AccessibleAnnouncer.h"
#include "shell/BusyCopyWindow.h"

#include <QDebug>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>
#include <string>

namespace halvane {

// The window of a launch that found the game open but not answering: it says so, naming the
// copy's process, and waits for that copy to close or answer; the player may quit instead. Its
// one call stays open while it waits, watched from the window's event loop, so the window never
// waits on the other copy and a copy that comes back hears this launch once.
SingleInstance::Start SingleInstance::waitForHolder(const Strings& strings)
{
    const qint64 known = call_.pid() > 0 ? call_.pid() : blocker_;
    const std::string pid = std::to_string(known);
    qWarning().noquote() << "Halvane: o jogo já está aberto (processo " + QString::fromStdString(pid) +
                                ") mas não responde; esta cópia não abre o jogo enquanto aquela não fechar";

    AccessibleAnnouncer announcer;
    BusyCopyWindow window(strings, pid, announcer);

    enum : int { gone = 2, answered = 3 };
    std::unique_ptr<QSocketNotifier> hearing;
    const auto stopHearing = [&] {
        if (!hearing) return;
        hearing->setEnabled(false);
        hearing.release()->deleteLater();
        call_.hangUp();
    };
    const auto hear = [&] {
        if (!call_.open() || hearing) return;
        hearing = std::make_unique<QSocketNotifier>(call_.fd(), QSocketNotifier::Read);
        QObject::connect(hearing.get(), &QSocketNotifier::activated, &window, [&] {
            const CallToCopy::Heard heard = call_.hear(0);
            if (heard == CallToCopy::Heard::answered) return window.done(answered);
            if (heard == CallToCopy::Heard::gone) stopHearing();
        });
    };
    hear();
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &window, [&] {
        if (claim()) return window.done(gone);
        // A call the copy dropped unanswered (it left, or its queue was full) is placed again.
        if (!call_.open()) callHolder();
        hear();
    });
    look.start(250);
    const int result = window.exec();
    look.stop();
    if (hearing) hearing->setEnabled(false);
    hearing.reset();
    call_.hangUp();
    switch (result) {
    case gone:
        qInfo().noquote() << "Halvane: a cópia que não respondia fechou; esta abre o jogo";
        return Start::alone;
    case answered:
        qInfo().noquote() << "Halvane: o jogo já está aberto; a janela dele vem para a frente";
        return Start::raised;
    default:
        qInfo().noquote() << "Halvane: a cópia aberta segue sem responder; esta sai sem abrir o jogo";
        return Start::quit;
    }
}

}  // namespace halvane
