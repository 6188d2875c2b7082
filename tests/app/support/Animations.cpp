/*
 * Drives animations by setting their current time directly, so their value changes happen inside
 * the call.
 */
#include "support/Animations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariantAnimation>

namespace halvane::testing {

void finishAnimations(QObject& root)
{
    // Finishing one motion may start or end others; a few rounds reach a still screen.
    for (int round = 0; round < 5; ++round) {
        bool any = false;
        for (auto* animation : root.findChildren<QAbstractAnimation*>())
            if (animation->state() == QAbstractAnimation::Running) {
                // An endless animation has a total duration of -1, which puts it back at 0 still
                // running, so only the round limit ends the loop.
                animation->setCurrentTime(animation->totalDuration());
                any = true;
            }
        // processEvents() leaves deferred deletions alone, so they are sent explicitly before the
        // next search.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (!any) break;
    }
}

void advanceAnimations(QObject& root, double fraction)
{
    for (auto* animation : root.findChildren<QAbstractAnimation*>())
        if (animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(int(animation->totalDuration() * fraction));
}

}  // namespace halvane::testing
