// A launch of the game's single-copy guard, as the game starts it, that stops itself at the
// moment it is about to remove a broken lock: it prints "paused" and stops (SIGSTOP), so a test
// can let another launch overtake it there and then continue it. Once past the guard it plays as
// the game does: it holds the lock and answers other launches until it is killed.
//
// The guard takes its folder's own lock (flock on the folder) only to remove a broken lock file;
// this program's own flock stands in for the system's and stops there, the first time.

#include "model/SaveStore.h"
#include "shell/SingleInstance.h"
#include "text/Strings.h"

#include <QApplication>

#include <csignal>
#include <cstdio>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace halvane;

extern "C" int flock(int fd, int operation) noexcept
{
    static bool paused = false;
    struct stat file {};
    if (!paused && ::fstat(fd, &file) == 0 && S_ISDIR(file.st_mode)) {
        paused = true;
        std::fputs("paused\n", stdout);
        std::fflush(stdout);
        std::raise(SIGSTOP);
    }
    return int(::syscall(SYS_flock, fd, operation));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const Strings strings = Strings::load(Language::en, HALVANE_CONTENT_DIR);
    SingleInstance guard(SaveStore::folder());
    if (guard.start(strings) != SingleInstance::Start::alone) return 0;
    return app.exec();
}
