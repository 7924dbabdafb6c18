// The folder resume memory as stored in the preferences file: any text reads as at most the limit
// of places, no folder twice, and what it reads stores back to a text that reads the same.

#include "app/features/library/data/pamyat_papok.h"
#include "fuzz/support/fuzz_inputs.h"

#include <QSet>

using namespace torvelina::library;

TORVELINA_FUZZ_TARGET(folder_memory) {
    const qsizetype limit = PamyatPapok::kMaxFolders;
    const FolderPlaces places = folderPlacesFromJson(QString::fromUtf8(torvelina::fuzz::asByteArray(bytes)), limit);
    TORVELINA_FUZZ_EXPECT(qsizetype(places.size()) <= limit);
    QSet<QString> folders;
    for (const auto& place : places) folders.insert(place.first);
    TORVELINA_FUZZ_EXPECT(folders.size() == qsizetype(places.size()));
    TORVELINA_FUZZ_EXPECT(folderPlacesFromJson(folderPlacesToJson(places), limit) == places);
}
