#include "platform/Updater.h"

namespace halvane {

namespace {

// The update source baked in at packaging time. Linux packages leave both empty.
constexpr const char* feedUrl = "";
constexpr const char* publicKey = "";

}  // namespace

Updater& Updater::shared()
{
    static Updater updater;
    return updater;
}

Updater::Updater() : configured_(usable(QString::fromUtf8(feedUrl), QString::fromUtf8(publicKey))) {}

bool Updater::usable(const QString& feedUrl, const QString& publicKey)
{
    return feedUrl.startsWith(QLatin1String("https://")) && !publicKey.isEmpty() &&
           !publicKey.startsWith(QLatin1String("REPLACE"));
}

void Updater::setAutomaticallyChecksForUpdates(bool on)
{
    if (configured_) automatic_ = on;
}

void Updater::checkForUpdates()
{
    // Linux builds are never configured (see above), so there is no check to start here.
}

}  // namespace halvane
