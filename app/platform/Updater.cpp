#include "platform/Updater.h"

namespace halvane {

Updater& Updater::shared()
{
    static Updater updater;
    return updater;
}

}  // namespace halvane
