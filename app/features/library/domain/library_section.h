#pragma once
// The six sections of the library page, their stored names and the order the page lays them out.

#include "platform/base/result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace torvelina::library {

// Member order; the page's default order is another one (kDefaultSectionOrder).
enum class LibrarySection { albums, tracks, artists, folders, playlists, cloud };

inline constexpr std::array<LibrarySection, 6> kAllLibrarySections{
    LibrarySection::albums,  LibrarySection::tracks,    LibrarySection::artists,
    LibrarySection::folders, LibrarySection::playlists, LibrarySection::cloud};

inline constexpr std::array<LibrarySection, 6> kDefaultSectionOrder{
    LibrarySection::albums,  LibrarySection::cloud,   LibrarySection::tracks,
    LibrarySection::artists, LibrarySection::folders, LibrarySection::playlists};

inline constexpr const char* kSectionOrderInvalid = "must contain every library section exactly once";

// The member name, as stored ("albums").
QString sectionName(LibrarySection section);
// "LibrarySection." and the member name.
QString sectionText(LibrarySection section);
std::optional<LibrarySection> sectionNamed(const QString& name);

QList<LibrarySection> defaultSectionOrder();
// A stored order, repaired: unknown names and repeats are passed over and the missing sections
// follow in the default order. Absent gives the default order.
QList<LibrarySection> sectionOrderFromStored(const std::optional<QStringList>& stored);
// Fails, naming the argument and the rejected list, unless every section is there exactly once.
Result<void> checkSectionOrder(const QList<LibrarySection>& order);
QStringList sectionNames(const QList<LibrarySection>& order);

}  // namespace torvelina::library
