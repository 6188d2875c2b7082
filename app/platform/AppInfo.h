#pragma once
// The program's version and build texts, as the settings screen shows them ("1.2.0 (41)").
// They come from the application object: its version, and its "applicationBuild" property,
// both set by the entry; either missing reads as "0.0.0" and "0".

#include <QString>

namespace halvane {

class AppInfo {
public:
    AppInfo() = delete;

    static QString version();
    static QString build();
};

}  // namespace halvane
