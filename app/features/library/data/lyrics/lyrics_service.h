#pragma once
// The lyrics of a local audio file, for the lyrics panel: plain text (the file's own ID3v2
// lyrics frame, else the lyrics any tag format carries) and timed lines (an .lrc file beside
// the song, else the tag lyrics read as LRC). It never writes anything and never fails: every
// error means "no lyrics".
//
// The tag read, the slow part, runs on a pool thread and is remembered for the last file read,
// so asking for both forms of one song, or again for the song shown last, reads its tags once.

#include "app/features/library/domain/lyric_line.h"
#include "platform/state/provider.h"

#include <QByteArray>
#include <QCoroTask>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace torvelina::library {

class LyricsService {
public:
    // The file's tag lyrics, trimmed, or nothing; runs on a pool thread.
    using TagLyricsReader = std::function<std::optional<QString>(const QString& path)>;

    // `reader` defaults to the TagLib tag reader.
    explicit LyricsService(TagLyricsReader reader = {});

    QCoro::Task<std::optional<QString>> getLyrics(QString path);
    // Non-empty and ordered by time, or nothing.
    QCoro::Task<std::optional<std::vector<LyricLine>>> getSyncedLyrics(QString path);

    // The .lrc file that belongs to an audio file: its name with the extension replaced;
    // nothing when the file name has no extension.
    static std::optional<QString> lrcPathFor(const QString& audioPath);

    // The whole ID3v2 tag at the start of an open file, or nothing. A header claiming more bytes
    // than the file holds reads nothing: the claim (up to 256 MB) is never taken as a size to
    // allocate.
    static std::optional<QByteArray> id3TagBytes(QIODevice& file);

private:
    struct State {
        TagLyricsReader reader;
        std::optional<QString> memoPath;
        std::optional<QString> memoLyrics;
    };
    static QCoro::Task<std::optional<QString>> tagLyrics(std::shared_ptr<State> state, QString path);

    std::shared_ptr<State> state_;
};

extern const Provider<std::shared_ptr<LyricsService>> lyricsServiceProvider;

}  // namespace torvelina::library
