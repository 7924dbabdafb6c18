/*
 * Looks up lyrics in two forms, each trying a direct file read first and falling back to the same
 * tag read. That fallback, tagLyrics, runs the reader in the background and keeps its last answer
 * in a State held by shared pointer. The coroutines hold their own share of the State, so a lookup
 * can end after the service is destroyed.
 */
#include "app/features/library/data/lyrics/lyrics_service.h"

#include "app/core/audio/id3_lyrics.h"
#include "app/core/utils/background_task.h"
#include "app/core/utils/unicode_trim.h"
#include "app/features/library/data/cue/cue_sheet_parser.h"
#include "app/features/library/data/tags/taglib_tag_reader.h"
#include "app/features/library/domain/lrc_parser.h"

#include <QFile>
#include <QFileInfo>

namespace torvelina::library {
namespace {

// A failed tag read and lyrics of nothing but white space both come back as nothing. Pictures are
// skipped because only the text is wanted.
std::optional<QString> readTagLyrics(const QString& path) {
    const Result<AudioTags> tags = readAudioTags(path, PictureReading::skip);
    if (!tags) return std::nullopt;
    const QString lyrics = trimmedText(tags.value().lyrics);
    return lyrics.isEmpty() ? std::nullopt : std::optional<QString>(lyrics);
}

// The file's own ID3v2 lyrics frame, reading only the tag's bytes.
std::optional<QString> id3Lyrics(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const std::optional<QByteArray> tag = LyricsService::id3TagBytes(file);
    if (!tag) return std::nullopt;
    return audio::lyricsFromId3(*tag);
}

// Turns an empty list into nothing, which lets getSyncedLyrics move on from an .lrc file without
// usable lines to the tags.
std::optional<std::vector<LyricLine>> nonEmpty(std::vector<LyricLine> lines) {
    if (lines.empty()) return std::nullopt;
    return lines;
}

}  // namespace

LyricsService::LyricsService(TagLyricsReader reader)
    : state_(std::make_shared<State>(
          State{reader ? std::move(reader) : TagLyricsReader(&readTagLyrics), {}, {}})) {}

std::optional<QString> LyricsService::lrcPathFor(const QString& audioPath) {
    const qsizetype slash = audioPath.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = audioPath.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder: "/music/v1.0/song" gives nothing, while
    // "/music/song.flac" gives "/music/song.lrc".
    if (dot < 0 || dot < slash) return std::nullopt;
    return audioPath.left(dot) + QLatin1String(".lrc");
}

std::optional<QByteArray> LyricsService::id3TagBytes(QIODevice& file) {
    // An ID3v2 header is 10 bytes long. Once the claimed length has passed the size check, the
    // seek goes back to the start so that the returned bytes include the header.
    const std::optional<std::int64_t> length = audio::id3v2TagLength(file.read(10));
    if (!length || *length > file.size() || !file.seek(0)) return std::nullopt;
    QByteArray tag = file.read(*length);
    if (tag.size() < *length) return std::nullopt;
    return tag;
}

QCoro::Task<std::optional<QString>> LyricsService::tagLyrics(std::shared_ptr<State> state, QString path) {
    // A remembered "no lyrics" counts as a hit too: memoPath is set while memoLyrics is empty, so
    // a song without lyrics is not read again either.
    if (state->memoPath == path) co_return state->memoLyrics;
    std::optional<QString> lyrics;
    try {
        // Awaited by name: g++ 12 mishandles temporaries inside a co_await expression.
        auto read = [reader = state->reader, path] { return reader(path); };
        QCoro::Task<std::optional<QString>> reading = runInBackground(std::move(read));
        lyrics = co_await std::move(reading);
    } catch (...) {
        // TagLib read the tags on a pool thread; whatever escaped it (a failed allocation for a
        // damaged tag, say) only means the tags hold no lyrics for us.
        lyrics.reset();
    }
    // Path and lyrics are set together with no wait between them, so the memo never pairs one
    // file's path with another file's lyrics. When two reads overlap, the later one to finish
    // stays remembered.
    state->memoPath = path;
    state->memoLyrics = lyrics;
    co_return lyrics;
}

QCoro::Task<std::optional<QString>> LyricsService::getLyrics(QString path) {
    // Copied before the first wait; nothing after that wait touches the service object.
    std::shared_ptr<State> state = state_;
    if (!QFileInfo(path).isFile()) co_return std::nullopt;
    // Trimming only decides whether the frame holds text; the frame's lyrics are returned as they
    // stand, unlike tag lyrics, which the default reader trims.
    if (std::optional<QString> own = id3Lyrics(path); own && !trimmedText(*own).isEmpty()) co_return own;
    QCoro::Task<std::optional<QString>> fromTags = tagLyrics(std::move(state), std::move(path));
    co_return co_await std::move(fromTags);
}

QCoro::Task<std::optional<std::vector<LyricLine>>> LyricsService::getSyncedLyrics(QString path) {
    std::shared_ptr<State> state = state_;
    // The audio file itself is not checked here, so an .lrc file can answer even when the song is
    // missing. One that cannot be opened or yields no lines falls through to the tags.
    if (const std::optional<QString> lrc = lrcPathFor(path); lrc && QFileInfo(*lrc).isFile()) {
        QFile file(*lrc);
        if (file.open(QIODevice::ReadOnly)) {
            if (auto lines = nonEmpty(parseLrc(CueSheetParser::decodeBytes(file.readAll())))) co_return lines;
        }
    }
    QCoro::Task<std::optional<QString>> fromTags = tagLyrics(std::move(state), std::move(path));
    const std::optional<QString> lyrics = co_await std::move(fromTags);
    if (!lyrics) co_return std::nullopt;
    co_return nonEmpty(parseLrc(*lyrics));
}

const Provider<std::shared_ptr<LyricsService>> lyricsServiceProvider{
    "lyricsServiceProvider", [](Ref&) { return std::make_shared<LyricsService>(); }};

}  // namespace torvelina::library
