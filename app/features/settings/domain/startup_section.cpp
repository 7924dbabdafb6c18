/*
 * Maps the start-up choice to its stored id and back, with library as the fallback both ways.
 */
#include "app/features/settings/domain/startup_section.h"

namespace torvelina {

// These ids are what gets stored: changing one makes choices saved under the old id read as
// library.
QString startupSectionId(StartupSection section) {
    switch (section) {
        case StartupSection::library:
            return QStringLiteral("library");
        case StartupSection::player:
            return QStringLiteral("player");
        case StartupSection::radio:
            return QStringLiteral("radio");
        case StartupSection::followSound:
            return QStringLiteral("sound");
        case StartupSection::lastVisited:
            return QStringLiteral("last");
    }
    return QStringLiteral("library");
}

StartupSection startupSectionFromId(const std::optional<QString>& id) {
    if (!id) return StartupSection::library;
    // Searches through startupSectionId, so the ids are spelled once; a new section must also join
    // kStartupSections to be found.
    for (StartupSection section : kStartupSections)
        if (startupSectionId(section) == *id) return section;
    return StartupSection::library;
}

}  // namespace torvelina
