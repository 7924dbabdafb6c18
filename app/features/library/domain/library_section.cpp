/*
 * Turns sections into their stored names and back, and keeps a section order complete. A stored
 * order comes in as names, goes through sectionNamed one by one, is filled up from the default
 * order and passes checkSectionOrder before it is handed out; sectionNames makes the list to store
 * again.
 */
#include "app/features/library/domain/library_section.h"

#include <algorithm>

namespace torvelina::library {

QString sectionName(LibrarySection section) {
    switch (section) {
        case LibrarySection::albums:
            return QStringLiteral("albums");
        case LibrarySection::tracks:
            return QStringLiteral("tracks");
        case LibrarySection::artists:
            return QStringLiteral("artists");
        case LibrarySection::folders:
            return QStringLiteral("folders");
        case LibrarySection::playlists:
            return QStringLiteral("playlists");
        case LibrarySection::cloud:
            return QStringLiteral("cloud");
    }
    // Reached only by a value outside the enum; the null string matches none of the six names.
    return {};
}

QString sectionText(LibrarySection section) {
    return QStringLiteral("LibrarySection.") + sectionName(section);
}

std::optional<LibrarySection> sectionNamed(const QString& name) {
    // Searching through sectionName keeps one list of names for both directions; the match is
    // case-sensitive.
    for (LibrarySection s : kAllLibrarySections) {
        if (sectionName(s) == name) return s;
    }
    return std::nullopt;
}

QList<LibrarySection> defaultSectionOrder() {
    return QList<LibrarySection>(kDefaultSectionOrder.begin(), kDefaultSectionOrder.end());
}

QList<LibrarySection> sectionOrderFromStored(const std::optional<QStringList>& stored) {
    if (!stored) return defaultSectionOrder();
    QList<LibrarySection> order;
    for (const QString& name : *stored) {
        const auto section = sectionNamed(name);
        // The first mention fixes a section's place. Stored "tracks", "x", "tracks" keeps tracks
        // alone, and the loop below adds albums, cloud, artists, folders and playlists.
        if (section && !order.contains(*section)) order.append(*section);
    }
    for (LibrarySection s : kDefaultSectionOrder) {
        if (!order.contains(s)) order.append(s);
    }
    return checkSectionOrder(order) ? order : defaultSectionOrder();
}

Result<void> checkSectionOrder(const QList<LibrarySection>& order) {
    // The size test is needed beside the counts: it turns away a list with an extra value outside
    // the enum.
    const bool complete = order.size() == qsizetype(kAllLibrarySections.size()) &&
                          std::all_of(kAllLibrarySections.begin(), kAllLibrarySections.end(),
                                      [&](LibrarySection s) { return order.count(s) == 1; });
    if (complete) return Result<void>::success();
    QStringList texts;
    for (LibrarySection s : order) texts.append(sectionText(s));
    return Result<void>::failure("Invalid argument (order): " + std::string(kSectionOrderInvalid) + ": [" +
                                 texts.join(QStringLiteral(", ")).toStdString() + "]");
}

QStringList sectionNames(const QList<LibrarySection>& order) {
    QStringList names;
    for (LibrarySection s : order) names.append(sectionName(s));
    return names;
}

}  // namespace torvelina::library
