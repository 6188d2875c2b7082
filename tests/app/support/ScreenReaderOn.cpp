#include "support/ScreenReaderOn.h"

#include <QAccessible>

// Qt keeps the switch in its platform layer, whose headers it does not install; Qt's own tests
// flip it the same way. These declarations name the exported functions and nothing more.
class QPlatformAccessibility {
public:
    void setActive(bool active);
};
class QPlatformIntegration {
public:
    QPlatformAccessibility* accessibility() const;
};
class QGuiApplicationPrivate {
public:
    static QPlatformIntegration* platform_integration;
};

namespace halvane::testing {

bool switchScreenReaderOn()
{
    // The offscreen platform keeps the base class's accessibility, so the base call is the one.
    if (QPlatformIntegration* integration = QGuiApplicationPrivate::platform_integration)
        if (QPlatformAccessibility* accessibility = integration->accessibility()) accessibility->setActive(true);
    return QAccessible::isActive();
}

}  // namespace halvane::testing
