/*
 * Translates between the desktop's sections and three outside forms: the shared navigation index,
 * the label in the user's language and a fixed name. Each function is a plain switch without
 * state. The two index functions must be changed together, since a section sent through
 * navigationIndexOf and back has to come out the same.
 */
#include "app/features/windows/domain/windows_section.h"

#include "app/l10n/app_localizations.h"

namespace torvelina {

// The way back is not exact for every number: 4 gives the equalizer, whose own index is 2.
WindowsSection windowsSectionForNavigationIndex(int navigationIndex) {
    switch (navigationIndex) {
        case 0:
            return WindowsSection::library;
        case 1:
            return WindowsSection::player;
        case 3:
            return WindowsSection::alarm;
        case 5:
            return WindowsSection::radio;
        case 6:
            return WindowsSection::sleepTimer;
        case 7:
            return WindowsSection::volumeSchedule;
        case 8:
            return WindowsSection::about;
        case 9:
            return WindowsSection::settings;
        default:
            // 2, and the indexes the desktop has no page for (the tabbed page's hearing test).
            return WindowsSection::equalizer;
    }
}

// Not the same as sectionIndex(), which is the place in the page stack: the radio is 2 there and 5
// here, the equalizer 3 there and 2 here.
int navigationIndexOf(WindowsSection section) {
    // Without a default branch, compilers can warn when a new section is not handled; the same
    // holds for the two switches below.
    switch (section) {
        case WindowsSection::library:
            return 0;
        case WindowsSection::player:
            return 1;
        case WindowsSection::radio:
            return 5;
        case WindowsSection::equalizer:
            return 2;
        case WindowsSection::alarm:
            return 3;
        case WindowsSection::sleepTimer:
            return 6;
        case WindowsSection::volumeSchedule:
            return 7;
        case WindowsSection::about:
            return 8;
        case WindowsSection::settings:
            return 9;
    }
    // Reached only by a value outside the enumeration; it gives the equalizer's index, in line
    // with the fallback above.
    return 2;
}

// The text is looked up on each call, so a caller has to ask again after a change of language.
QString windowsSectionLabel(const AppLocalizations& t, WindowsSection section) {
    switch (section) {
        case WindowsSection::library:
            return t.navLibrary();
        case WindowsSection::player:
            return t.navPlayer();
        case WindowsSection::radio:
            return t.navRadio();
        case WindowsSection::equalizer:
            return t.navEqualizer();
        case WindowsSection::alarm:
            return t.navAlarm();
        case WindowsSection::sleepTimer:
            return t.navSleepTimer();
        case WindowsSection::volumeSchedule:
            return t.navSchedule();
        case WindowsSection::about:
            return t.navAbout();
        case WindowsSection::settings:
            return t.navSettings();
    }
    // A value outside the enumeration gives a null string, not a label.
    return {};
}

// Kept apart from the translated labels, so the name does not vary with the language.
QString windowsSectionName(WindowsSection section) {
    switch (section) {
        case WindowsSection::library:
            return QStringLiteral("library");
        case WindowsSection::player:
            return QStringLiteral("player");
        case WindowsSection::radio:
            return QStringLiteral("radio");
        case WindowsSection::equalizer:
            return QStringLiteral("equalizer");
        case WindowsSection::alarm:
            return QStringLiteral("alarm");
        case WindowsSection::sleepTimer:
            return QStringLiteral("sleepTimer");
        case WindowsSection::volumeSchedule:
            return QStringLiteral("volumeSchedule");
        case WindowsSection::about:
            return QStringLiteral("about");
        case WindowsSection::settings:
            return QStringLiteral("settings");
    }
    return {};
}

}  // namespace torvelina
