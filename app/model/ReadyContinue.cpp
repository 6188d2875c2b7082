#include "model/ReadyContinue.h"

#include "engine/Game.h"

#include <QThreadPool>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>

namespace halvane {

// The restore being made, shared with the worker: a restore no longer wanted is simply left to
// finish there and is dropped with the last hand that holds it.
struct ReadyContinue::Work {
    std::mutex lock;
    std::condition_variable finished;
    std::optional<Restored> restored;
    // Someone has set out to make the restore: the worker, or the main thread that wanted it
    // before the worker began (on a busy machine a worker may wait long for a core).
    bool begun = false;
};

ReadyContinue::Restored ReadyContinue::restore(const Basis& basis)
{
    Restored out;
    out.translated = basis.save.translated(basis.language, basis.bundle);
    const SaveGame& use = out.translated ? *out.translated : basis.save;
    try {
        auto [game, transcript] = Game::restore(use, basis.hints, basis.bundle);
        out.game = std::make_unique<Game>(std::move(game));
        out.shown = GameViewModel::shownAtOnce(transcript);
    } catch (const std::exception&) {
        // The chapter doesn't load: there is no game to show.
        out.game.reset();
    }
    return out;
}

ReadyContinue::ReadyContinue(Basis basis, std::function<void()> done)
    : basis_(std::move(basis)), work_(std::make_shared<Work>())
{
    // The global pool is waited for when the application ends, so a replay still running then
    // finishes before anything it reads is torn down.
    QThreadPool::globalInstance()->start([work = work_, basis = basis_, done = std::move(done)] {
        {
            const std::lock_guard guard(work->lock);
            if (std::exchange(work->begun, true)) return;
        }
        Restored restored = restore(basis);
        {
            const std::lock_guard guard(work->lock);
            work->restored = std::move(restored);
            work->finished.notify_all();
        }
        if (done) done();
    });
}

ReadyContinue::~ReadyContinue() = default;

bool ReadyContinue::done() const
{
    const std::lock_guard guard(work_->lock);
    return work_->restored.has_value();
}

std::optional<std::int64_t> ReadyContinue::stage() const
{
    const std::lock_guard guard(work_->lock);
    if (!work_->restored || !work_->restored->game) return std::nullopt;
    return work_->restored->game->stage();
}

ReadyContinue::Restored ReadyContinue::take()
{
    std::unique_lock guard(work_->lock);
    // Not begun yet: made here rather than waited for.
    if (!std::exchange(work_->begun, true)) {
        guard.unlock();
        return restore(basis_);
    }
    work_->finished.wait(guard, [&] { return work_->restored.has_value(); });
    Restored out = std::move(*work_->restored);
    work_->restored.reset();
    return out;
}

}  // namespace halvane
