// A launch of the game's single-copy guard, as the game starts it, that stops itself at the
// moment it is about to remove a broken lock: it prints "paused" and stops (SIGSTOP), so a test
// can let another launch overtake it there and then continue it. Once past the guard it plays as
// the game does: it holds the lock and answers other launches until it is killed.

#include "model/SaveStore.h"
#include "shell/SingleInstance.h"
#include "text/Strings.h"

#include <QApplication>

#include <csignal>
#include <cstdio>

using namespace halvane;

namespace {

class PausingGuard final : public SingleInstance {
public:
    using SingleInstance::SingleInstance;

protected:
    void aboutToRemoveBroken() override
    {
        std::fputs("paused\n", stdout);
        std::fflush(stdout);
        std::raise(SIGSTOP);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const Strings strings = Strings::load(Language::en, HALVANE_CONTENT_DIR);
    PausingGuard guard(SaveStore::folder());
    if (guard.start(strings) != SingleInstance::Start::alone) return 0;
    return app.exec();
}
