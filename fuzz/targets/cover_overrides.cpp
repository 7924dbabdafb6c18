// The user's own covers, read back from the application-data folder: any bytes give overrides
// (empty when damaged), a change is written through and reads back, and applying them to a list
// never changes its length.

#include "app/features/library/data/cover_overrides.h"
#include "fuzz/support/fuzz_inputs.h"

using torvelina::library::CoverOverrides;

TORVELINA_FUZZ_TARGET(cover_overrides) {
    torvelina::fuzz::clearScratchFolder();
    const QString folder = torvelina::fuzz::scratchFolder();
    if (!torvelina::fuzz::writeWholeFile(folder + QStringLiteral("/") + QLatin1String(CoverOverrides::kFileName),
                                         torvelina::fuzz::asByteArray(bytes)))
        return;
    const auto overrides = CoverOverrides::load(folder, [] { return std::int64_t(1700000000000); });
    torvelina::playback::Track track;
    track.id = track.filePath = QStringLiteral("/music/a/01.flac");
    track.artist = QStringLiteral("Artist");
    track.album = QStringLiteral("Album");
    const QList<torvelina::playback::Track> tracks{track, track};
    TORVELINA_FUZZ_EXPECT(overrides->apply(tracks).size() == tracks.size());
    if (!overrides->setFolder(CoverOverrides::folderKey(track), QStringLiteral("/img/own.png"))) return;
    TORVELINA_FUZZ_EXPECT(overrides->forTrack(track) == QStringLiteral("/img/own.png"));
    const auto reread = CoverOverrides::load(folder);
    TORVELINA_FUZZ_EXPECT(reread->forTrack(track) == QStringLiteral("/img/own.png"));
}
