/*
 * Turns the bytes of a CUE sheet into text, and the text into one sheet per audio file. Text is
 * cut into trimmed lines, and the first word of each line decides how it is used; lines with other
 * keywords have no effect. parse reads the lines in one pass and gives nothing on a second,
 * different FILE name. parseAll tries parse first; when that fails it groups the lines by FILE
 * line and hands each group back to parse, with the lines before the first FILE put in front. All
 * state lives in locals, so calls do not affect each other.
 */
#include "app/features/library/data/cue/cue_sheet_parser.h"

#include "app/core/utils/cp1251.h"
#include "app/core/utils/strict_utf8.h"
#include "app/features/library/domain/library_path.h"

#include <QStringList>

namespace torvelina::library {
namespace {

using std::chrono::milliseconds;

// U+FEFF is the byte order mark, which isSpace does not count. Left in place, it would stick to
// the first keyword of the text and that line would match no command.
bool isBlank(QChar c) { return c.isSpace() || c == QChar(0xFEFF); }

QString trimmed(const QString& line) {
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isBlank(line[begin])) ++begin;
    while (end > begin && isBlank(line[end - 1])) --end;
    return line.mid(begin, end - begin);
}

// Trimmed, non-empty lines; "\n", "\r\n" and "\r" all end a line.
QStringList linesOf(const QString& text) {
    QString unified = text;
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines;
    for (const QString& raw : unified.split(QLatin1Char('\n'))) {
        QString line = trimmed(raw);
        if (!line.isEmpty()) lines.append(std::move(line));
    }
    return lines;
}

// Upper-cased, so that "file" and "FILE" are the same command.
QString keywordOf(const QString& line) {
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    return (space < 0 ? line : line.left(space)).toUpper();
}

// Cut at spaces outside double quotes; quotes switch and are dropped.
QStringList tokensOf(const QString& line) {
    QStringList tokens;
    QString current;
    bool quoted = false;
    for (QChar c : line) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(' ') && !quoted) {
            // The exchange empties current for the next token. A run of spaces adds no empty
            // token, so "INDEX  01 00:00:00" still has its time at position 2.
            if (!current.isEmpty()) tokens.append(std::exchange(current, QString()));
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty()) tokens.append(current);
    return tokens;
}

// Between the first two quotes; else the rest after the keyword.
QString argumentOf(const QString& line) {
    const qsizetype open = line.indexOf(QLatin1Char('"'));
    if (open >= 0) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), open + 1);
        if (close >= 0) return line.mid(open + 1, close - open - 1);
    }
    // Reached without quotes, or with an opening quote that is never closed; in the second case
    // the quote stays in the result.
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    return space < 0 ? QString() : trimmed(line.mid(space + 1));
}

std::optional<std::int64_t> integerOf(const QString& text) {
    bool ok = false;
    const std::int64_t value = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// A token that is absent and one that is not a number both give nothing, so callers need not check
// the length first.
std::optional<std::int64_t> tokenInteger(const QStringList& tokens, qsizetype at) {
    if (at >= tokens.size()) return std::nullopt;
    return integerOf(tokens[at]);
}

// Digits only, because toLongLong would also take a sign. The limit of 12 digits keeps parseTime
// from overflowing: 999,999,999,999 minutes times 60,000 is about 6e16, well inside 64 bits.
std::optional<std::int64_t> wholeNumber(const QString& text) {
    if (text.isEmpty() || text.size() > 12) return std::nullopt;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    }
    return text.toLongLong();
}

// Two FILE lines name the same file when they agree after "\" is made "/" and leading "./" go.
QString comparableFileName(QString name) {
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (name.startsWith(QLatin1String("./"))) name.remove(0, 2);
    return pathKey(name);
}

// The track being read. A set number is also how parse knows that it is inside a track, so that
// TITLE and PERFORMER go to the track and not to the sheet.
struct OpenTrack {
    std::optional<std::int64_t> number;
    QString title;
    QString performer;
    std::optional<milliseconds> start;
};

}  // namespace

QString CueTrack::toString() const {
    QString s = QStringLiteral("CueTrack(%1, \"%2\", %3ms").arg(number).arg(title).arg(start.count());
    if (end) s += QStringLiteral("..%1ms").arg(end->count());
    return s + QLatin1Char(')');
}

QString CueSheetParser::decodeBytes(const QByteArray& bytes) {
    if (auto utf8 = decodeStrictUtf8(bytes.constData(), std::size_t(bytes.size()))) return *utf8;
    return decodeCp1251(bytes);
}

std::optional<milliseconds> CueSheetParser::parseTime(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3) return std::nullopt;
    const auto minutes = wholeNumber(parts[0]);
    const auto seconds = wholeNumber(parts[1]);
    const auto frames = wholeNumber(parts[2]);
    if (!minutes || !seconds || !frames) return std::nullopt;
    // 75 frames a second; (x + 0.5) rounded down is half up.
    const std::int64_t frameMs = (*frames * 2000 + 75) / 150;
    // "03:25:37" gives 180000 + 25000 + 493 = 205493 ms, as (37 * 2000 + 75) / 150 is 493. Two
    // frames are 26.67 ms and become 4075 / 150 = 27.
    return milliseconds(*minutes * 60'000 + *seconds * 1000 + frameMs);
}

std::optional<CueSheet> CueSheetParser::parse(const QString& text) {
    QString sheetTitle;
    QString sheetPerformer;
    QString fileName;
    QList<CueTrack> tracks;
    OpenTrack open;

    // Keeps the track only if it had both a number and a readable INDEX 01; otherwise it is
    // dropped without failing the sheet.
    const auto closeOpenTrack = [&] {
        if (open.number && open.start) {
            tracks.append(CueTrack{*open.number, open.title,
                                   open.performer.isEmpty() ? sheetPerformer : open.performer, *open.start,
                                   std::nullopt});
        }
    };

    for (const QString& line : linesOf(text)) {
        const QString keyword = keywordOf(line);
        if (keyword == QLatin1String("FILE")) {
            const QString name = argumentOf(line);
            if (!fileName.isEmpty()) {
                // A repeated FILE line for the same file is accepted, and the first spelling is
                // the one kept.
                if (comparableFileName(fileName) != comparableFileName(name)) return std::nullopt;
            } else {
                fileName = name;
            }
        } else if (keyword == QLatin1String("TITLE")) {
            (open.number ? open.title : sheetTitle) = argumentOf(line);
        } else if (keyword == QLatin1String("PERFORMER")) {
            (open.number ? open.performer : sheetPerformer) = argumentOf(line);
        } else if (keyword == QLatin1String("TRACK")) {
            // The previous track must be stored before open is replaced. The fresh OpenTrack has
            // empty fields, so a track without a title does not inherit the one before it.
            closeOpenTrack();
            open = OpenTrack{tokenInteger(tokensOf(line), 1), {}, {}, std::nullopt};
        } else if (keyword == QLatin1String("INDEX")) {
            const QStringList tokens = tokensOf(line);
            // Only index 1 sets the start; INDEX 00, the gap before a song, is passed over. A
            // missing or unreadable number compares unequal to 1, and an unreadable time leaves
            // the start as it was.
            if (tokenInteger(tokens, 1) == 1 && tokens.size() > 2) {
                if (const auto time = parseTime(tokens[2])) open.start = time;
            }
        }
    }
    // The last track has no TRACK line after it to close it.
    closeOpenTrack();
    if (tracks.isEmpty()) return std::nullopt;
    // Done once all tracks are known. Dropped tracks are already gone, so a track runs up to the
    // next one that was kept.
    for (qsizetype i = 0; i + 1 < tracks.size(); ++i) tracks[i].end = tracks[i + 1].start;
    return CueSheet{fileName, sheetTitle, tracks};
}

QList<CueSheet> CueSheetParser::parseAll(const QString& text) {
    if (auto whole = parse(text)) return {*whole};

    QStringList header;
    QList<QStringList> groups;
    QStringList pending;  // the current track's lines until its INDEX 01
    for (const QString& line : linesOf(text)) {
        const QString keyword = keywordOf(line);
        if (keyword == QLatin1String("FILE")) {
            QStringList group{line};
            // A non-empty pending means the last track has not reached its INDEX 01 yet. With
            // TRACK 02, TITLE and INDEX 00 before this FILE line, the TRACK and TITLE lines go to
            // the new group and the INDEX 01 that follows completes them there.
            if (!groups.isEmpty() && !pending.isEmpty()) {
                // The track begins in the new file; its INDEX 00 in the old one is dropped.
                QStringList& previous = groups.last();
                // The pending lines are exactly the tail of the previous group, since each was
                // appended to both lists; cutting by count therefore removes the right ones.
                previous.remove(previous.size() - pending.size(), pending.size());
                for (const QString& moved : pending) {
                    if (keywordOf(moved) != QLatin1String("INDEX")) group.append(moved);
                }
            }
            pending.clear();
            groups.append(group);
        } else if (!groups.isEmpty()) {
            groups.last().append(line);
            if (keyword == QLatin1String("TRACK")) {
                pending = {line};
            } else if (!pending.isEmpty()) {
                pending.append(line);
                // From its INDEX 01 on, the track belongs to this file, and a later FILE line no
                // longer moves it.
                if (keyword == QLatin1String("INDEX") && tokenInteger(tokensOf(line), 1) == 1)
                    pending.clear();
            }
        } else {
            // Lines before the first FILE, such as the album's title and performer, are repeated
            // for every group so that each sheet carries them.
            header.append(line);
        }
    }

    QList<CueSheet> sheets;
    for (const QStringList& group : groups) {
        auto sheet = parse((header + group).join(QLatin1Char('\n')));
        if (!sheet) continue;
        // A single track from the very start covers the whole file, so there is nothing to cut.
        if (sheet->tracks.size() == 1 && sheet->tracks.front().start == milliseconds(0)) continue;
        sheets.append(*sheet);
    }
    return sheets;
}

}  // namespace torvelina::library
