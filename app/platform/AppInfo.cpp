/*
 * Reads both texts from the application object at each call, so nothing is cached.
 */
#include "platform/AppInfo.h"

#include <QCoreApplication>
#include <QVariant>

namespace halvane {

QString AppInfo::version()
{
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral("0.0.0") : v;
}

QString AppInfo::build()
{
    const auto* app = QCoreApplication::instance();
    const QVariant b = app ? app->property("applicationBuild") : QVariant();
    // A build property stored as a number, not a QString, reads as "0".
    return b.typeId() == QMetaType::QString && !b.toString().isEmpty() ? b.toString() : QStringLiteral("0");
}

}  // namespace halvane
