// A CUE sheet found beside the scanned music, read the way the scanner reads it: decoded, cut into
// one sheet per audio file, and expanded over a file of a known length. Every sheet keeps at least
// one track, each track ends where the next one starts and no time is negative; the songs of a
// sheet are one per track of it, or none when the sheet does not fit the file, and each plays its
// stretch of that file for no negative length.

#include "app/features/library/data/cue/cue_sheet_parser.h"
#include "app/features/library/data/library_console.h"
#include "app/features/library/data/scanner/cue_expansion.h"
#include "app/features/library/data/scanner/music_walk.h"
#include "fuzz/support/fuzz_inputs.h"

#include <QDir>

using namespace torvelina;
using library::CueSheet;
using library::CueSheetParser;
using playback::Track;

namespace {

constexpr std::int64_t kFileSeconds = 3600;

void checkSheet(const CueSheet& sheet) {
    TORVELINA_FUZZ_EXPECT(!sheet.tracks.isEmpty());
    for (qsizetype i = 0; i < sheet.tracks.size(); ++i) {
        const library::CueTrack& track = sheet.tracks[i];
        TORVELINA_FUZZ_EXPECT(track.start.count() >= 0);
        if (i + 1 < sheet.tracks.size()) {
            TORVELINA_FUZZ_EXPECT(track.end == sheet.tracks[i + 1].start);
        } else {
            TORVELINA_FUZZ_EXPECT(!track.end);
        }
    }
}

// The scanner's expansion over one audio file beside the sheet; its console lines are dropped.
void expandBesideAFile(const QByteArray& sheetBytes) {
    static const bool quiet = [] {
        library::LibraryConsole::setSink([](const QString&) {});
        return true;
    }();
    (void)quiet;
    fuzz::clearScratchFolder();
    const QString folder = fuzz::scratchFolder();
    const QString cuePath = folder + QStringLiteral("/album.cue");
    TORVELINA_FUZZ_EXPECT(fuzz::writeWholeFile(cuePath, sheetBytes));

    Track file;
    file.id = QStringLiteral("file");
    file.filePath = folder + QStringLiteral("/album.flac");
    file.durationInSeconds = kFileSeconds;
    library::WalkedCueSheets walked;
    walked.listedFolders.insert(folder);
    walked.sheetsByFolder.insert(folder, {cuePath});
    const QList<Track> result = library::expandCueAlbums({file}, walked);
    if (result == QList<Track>{file}) return;
    for (const Track& song : result) {
        TORVELINA_FUZZ_EXPECT(song.filePath == file.filePath);
        TORVELINA_FUZZ_EXPECT(song.cueStartMs && *song.cueStartMs >= 0 &&
                              *song.cueStartMs < kFileSeconds * 1000);
        TORVELINA_FUZZ_EXPECT(song.durationInSeconds >= 0 && song.durationInSeconds <= kFileSeconds);
    }
}

}  // namespace

TORVELINA_FUZZ_TARGET(cue_sheet) {
    const QByteArray raw = fuzz::asByteArray(bytes);
    const QString text = CueSheetParser::decodeBytes(raw);
    if (const auto whole = CueSheetParser::parse(text)) checkSheet(*whole);

    Track file;
    file.id = QStringLiteral("file");
    file.filePath = QStringLiteral("/music/album.flac");
    file.durationInSeconds = kFileSeconds;
    for (const CueSheet& sheet : CueSheetParser::parseAll(text)) {
        checkSheet(sheet);
        const QList<Track> songs = library::cueTracksFor(file, sheet);
        TORVELINA_FUZZ_EXPECT(songs.isEmpty() || songs.size() == sheet.tracks.size());
        for (const Track& song : songs) TORVELINA_FUZZ_EXPECT(song.durationInSeconds >= 0);
    }
    expandBesideAFile(raw);
}
