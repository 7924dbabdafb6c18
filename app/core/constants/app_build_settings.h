#pragma once
// What the build says about the program: its version and build number, and the web addresses it
// was given (the user guide's site, the site that announces updates). An address the build was not
// given is empty, and the screens leave out what would need it.

#include <QString>

namespace torvelina {

class AppBuildSettings {
public:
    AppBuildSettings() = delete;

    // The project's version ("0.1.0").
    static QString version();
    static int buildNumber();
    // The version and the build: "0.1.0+1".
    static QString fullVersion();
    static QString guideSite();
    static QString updateSite();
};

}  // namespace torvelina
