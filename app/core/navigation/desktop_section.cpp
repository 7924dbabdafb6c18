/*
 * Translates between desktop sections and the shared navigation index, and gives each section a
 * translated label and a fixed name. The two number systems differ: radio is third in the page
 * stack, at position 2, but has navigation index 5. The index switches must therefore be changed
 * together and cannot be replaced by a cast of the enum.
 */
#include "app/core/navigation/desktop_section.h"

#include "app/l10n/app_localizations.h"

namespace torvelina {

// Accepts any integer, negative ones included. The mapping is not reversible for unlisted indexes:
// 4 gives the equalizer, and navigationIndexOf turns that back into 2.
DesktopSection desktopSectionForNavigationIndex(int navigationIndex) {
    switch (navigationIndex) {
        case 0:
            return DesktopSection::library;
        case 1:
            return DesktopSection::player;
        case 3:
            return DesktopSection::alarm;
        case 5:
            return DesktopSection::radio;
        case 6:
            return DesktopSection::sleepTimer;
        case 7:
            return DesktopSection::volumeSchedule;
        case 8:
            return DesktopSection::about;
        case 9:
            return DesktopSection::settings;
        default:
            // 2, and the indexes the desktop has no page for (the tabbed page's hearing test).
            return DesktopSection::equalizer;
    }
}

int navigationIndexOf(DesktopSection section) {
    // With no default label, compilers that check enum switches can report a section added without
    // a case.
    switch (section) {
        case DesktopSection::library:
            return 0;
        case DesktopSection::player:
            return 1;
        case DesktopSection::radio:
            return 5;
        case DesktopSection::equalizer:
            return 2;
        case DesktopSection::alarm:
            return 3;
        case DesktopSection::sleepTimer:
            return 6;
        case DesktopSection::volumeSchedule:
            return 7;
        case DesktopSection::about:
            return 8;
        case DesktopSection::settings:
            return 9;
    }
    // Reached only by a value outside the enum; it gives the equalizer's index, the same fallback
    // as in the other direction.
    return 2;
}

// The text comes from the table passed in, so a caller has to ask again after a change of
// language.
QString desktopSectionLabel(const AppLocalizations& t, DesktopSection section) {
    switch (section) {
        case DesktopSection::library:
            return t.navLibrary();
        case DesktopSection::player:
            return t.navPlayer();
        case DesktopSection::radio:
            return t.navRadio();
        case DesktopSection::equalizer:
            return t.navEqualizer();
        case DesktopSection::alarm:
            return t.navAlarm();
        case DesktopSection::sleepTimer:
            return t.navSleepTimer();
        case DesktopSection::volumeSchedule:
            return t.navSchedule();
        case DesktopSection::about:
            return t.navAbout();
        case DesktopSection::settings:
            return t.navSettings();
    }
    return {};
}

// These names do not depend on the language, unlike the labels. A value outside the enum gives an
// empty string.
QString desktopSectionName(DesktopSection section) {
    switch (section) {
        case DesktopSection::library:
            return QStringLiteral("library");
        case DesktopSection::player:
            return QStringLiteral("player");
        case DesktopSection::radio:
            return QStringLiteral("radio");
        case DesktopSection::equalizer:
            return QStringLiteral("equalizer");
        case DesktopSection::alarm:
            return QStringLiteral("alarm");
        case DesktopSection::sleepTimer:
            return QStringLiteral("sleepTimer");
        case DesktopSection::volumeSchedule:
            return QStringLiteral("volumeSchedule");
        case DesktopSection::about:
            return QStringLiteral("about");
        case DesktopSection::settings:
            return QStringLiteral("settings");
    }
    return {};
}

}  // namespace torvelina
