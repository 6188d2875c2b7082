// The little the title screen needs beyond the model's fields: the clock its intro runs on, whether
// a screen reader listens (then the intro is left out), and entering a chapter with the screen's
// own transition.

#include "model/GameViewModel.h"

#include "platform/Announcer.h"
#include "platform/Scheduler.h"

namespace halvane {

Scheduler& GameViewModel::scheduler() const
{
    return *platform_.scheduler;
}

bool GameViewModel::screenReaderRunning() const
{
    return platform_.announcer->screenReaderRunning();
}

void GameViewModel::withTransition(Transition transition, const std::function<void()>& change)
{
    animate(transition, change);
}

}  // namespace halvane
