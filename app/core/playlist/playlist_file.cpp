/*
 * Turns the bytes or text of a playlist into entries. Bytes are read as strict UTF-8 and, only if
 * that fails, as code page 1251. The text then loses a byte order mark, is split into lines and
 * goes to the PLS or the M3U parser, as looksLikePls decides. Both parsers pass over lines they
 * cannot use, so unusable input gives fewer entries or none and not an error.
 */
#include "app/core/playlist/playlist_file.h"

#include "app/core/utils/cp1251.h"
#include "app/core/utils/strict_utf8.h"
#include "app/core/utils/unicode_trim.h"

#include <QRegularExpression>

#include <cstdint>
#include <limits>
#include <map>

namespace torvelina::playlist {
namespace {

// Windows playlist writers store a small tilde in 0x98, which the code page leaves undefined,
// and mean a plain space by 0xA0. Each byte is one character, so the two characters the code
// page gives for those bytes come from nowhere else.
QString decodeCp1251Playlist(const QByteArray& bytes) {
    QString text = decodeCp1251(bytes);
    text.replace(QChar(0x0098), QChar(0x02DC));
    text.replace(QChar(0x00A0), QChar(u' '));
    return text;
}

// Lines end at LF, CR or CR LF.
QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) continue;
        lines.append(text.sliced(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise add an empty line.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    // What follows the last break is a line too, even when empty, so the result holds at least one
    // line.
    lines.append(text.sliced(start));
    return lines;
}

// Gives nothing for empty text, for a character that is no digit in the base, and for a number
// beyond 64 bits. No sign or blank is accepted here.
std::optional<std::uint64_t> digitsValue(QStringView digits, int base) {
    if (digits.isEmpty()) return std::nullopt;
    std::uint64_t value = 0;
    for (QChar c : digits) {
        int digit = -1;
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (base == 16 && u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        else if (base == 16 && u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        if (digit < 0) return std::nullopt;
        // Tested before multiplying, because unsigned arithmetic would wrap silently. In base 10,
        // 1844674407370955161 may still take a 5, which gives the largest value, but not a 6.
        if (value > (std::numeric_limits<std::uint64_t>::max() - std::uint64_t(digit)) / std::uint64_t(base))
            return std::nullopt;
        value = value * std::uint64_t(base) + std::uint64_t(digit);
    }
    return value;
}

// An optional sign, then decimal digits or "0x" and hexadecimal ones; nothing when the text is
// anything else or the number does not fit 64 bits.
std::optional<std::int64_t> parseInteger(const QString& text) {
    QStringView rest(text);
    bool negative = false;
    if (rest.startsWith(QLatin1Char('+')) || rest.startsWith(QLatin1Char('-'))) {
        negative = rest.front() == QLatin1Char('-');
        // Only one sign is taken off, so "+-5" fails in digitsValue; so does a bare "0x", which
        // leaves no digits.
        rest = rest.sliced(1);
    }
    int base = 10;
    if (rest.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        rest = rest.sliced(2);
    }
    const auto magnitude = digitsValue(rest, base);
    if (!magnitude) return std::nullopt;
    constexpr auto kMax = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    if (!negative) {
        if (*magnitude > kMax) return std::nullopt;
        return std::int64_t(*magnitude);
    }
    // The negative range reaches one further than the positive. 9223372036854775808 is refused
    // without a minus; with one it is the minimum, returned directly because the magnitude itself
    // does not fit the signed type.
    if (*magnitude > kMax + 1) return std::nullopt;
    return *magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min() : -std::int64_t(*magnitude);
}

// Zero passes here, while parsePls takes lengths from 1 up.
std::optional<std::int64_t> nonNegative(std::optional<std::int64_t> value) {
    return value && *value >= 0 ? value : std::nullopt;
}

// The signs are tried from the plainest on, and one is enough: a name ending in ".pls" sends the
// text to parsePls whatever its lines hold.
bool looksLikePls(const QString& text, const QStringList& lines, const QString& name) {
    if (text.contains(QLatin1String("[playlist]")) || text.contains(QLatin1String("[Playlist]"))) return true;
    if (name.toLower().endsWith(QLatin1String(".pls"))) return true;
    static const QRegularExpression fileLine(QStringLiteral("^File[0-9]+\\s*="));
    for (const QString& line : lines) {
        // Blanks are passed over, and so are byte order marks, since parsePlaylist removes only
        // the first one.
        qsizetype begin = 0;
        while (begin < line.size() && (line[begin].isSpace() || line[begin].unicode() == 0xFEFF)) ++begin;
        if (fileLine.match(line.mid(begin)).hasMatch()) return true;
    }
    return false;
}

// An #EXTINF line describes the next path line. Its title and length wait through blank lines and
// other "#" lines, go to that one entry and are then cleared, so a path without such a line gets
// neither.
std::vector<PlaylistEntry> parseM3u(const QStringList& lines) {
    std::vector<PlaylistEntry> entries;
    QString pendingTitle;
    std::optional<std::int64_t> pendingSeconds;
    for (const QString& raw : lines) {
        const QString line = trimmedText(raw);
        if (line.isEmpty()) continue;
        if (!line.startsWith(QLatin1Char('#'))) {
            entries.push_back({line, pendingTitle, pendingSeconds});
            pendingTitle.clear();
            pendingSeconds.reset();
            continue;
        }
        if (!line.toUpper().startsWith(QLatin1String("#EXTINF:"))) continue;
        const QString info = trimmedText(line.mid(8));
        // The first comma divides, so a title may hold commas: "123,One, Two" gives 123 and "One,
        // Two". "-1,Radio" gives the title and no length.
        if (const qsizetype comma = info.indexOf(QLatin1Char(',')); comma >= 0) {
            pendingSeconds = nonNegative(parseInteger(trimmedText(info.left(comma))));
            pendingTitle = trimmedText(info.mid(comma + 1));
        } else if (const auto number = parseInteger(info)) {
            // A number alone sets only the length; a title from an earlier #EXTINF line stays
            // pending.
            pendingSeconds = nonNegative(number);
        } else {
            pendingTitle = info;
        }
    }
    return entries;
}

// Gathers the fields of one entry number, which may come in any order. An unset path means that no
// File line was seen.
struct PlsSlot {
    std::optional<QString> path;
    QString title;
    std::optional<std::int64_t> seconds;
};

std::vector<PlaylistEntry> parsePls(const QStringList& lines) {
    static const QRegularExpression keyPattern(QStringLiteral("^(file|title|length)([0-9]+)$"));
    std::map<std::int64_t, PlsSlot> numbered;
    for (const QString& raw : lines) {
        const QString line = trimmedText(raw);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without "=", such as the section header, and lines with nothing before it.
        if (equals <= 0) continue;
        const QString key = trimmedText(line.left(equals)).toLower();
        const QString value = trimmedText(line.mid(equals + 1));
        // An empty value is ignored and so does not wipe out one given earlier for the same key.
        if (value.isEmpty()) continue;
        const QRegularExpressionMatch match = keyPattern.match(key);
        if (!match.hasMatch()) continue;
        const auto number = parseInteger(match.captured(2));
        if (!number) continue;  // an entry number beyond 64 bits names no entry
        const QString field = match.captured(1);
        // Created on first use. "File1" and "File01" both parse to 1 and share a slot, where the
        // later value wins.
        PlsSlot& slot = numbered[*number];
        if (field == QLatin1String("file")) {
            slot.path = value;
        } else if (field == QLatin1String("title")) {
            slot.title = value;
        } else if (const auto length = parseInteger(value); length && *length >= 1) {
            slot.seconds = length;  // streams give -1, some writers 0: no length
        }
    }
    std::vector<PlaylistEntry> entries;
    // The map runs by number, not by place in the file or by text, so File10 comes after File2.
    // Gaps in the numbering do no harm, and a slot with only a title or length is dropped.
    for (auto& [number, slot] : numbered) {
        if (slot.path) entries.push_back({*slot.path, slot.title, slot.seconds});
    }
    return entries;
}

}  // namespace

std::vector<PlaylistEntry> parsePlaylist(const QString& text, const QString& name) {
    QString content = text;
    // The first mark is removed wherever it stands, so one at the front does not stick to the
    // first line.
    if (const qsizetype mark = content.indexOf(QChar(0xFEFF)); mark >= 0) content.remove(mark, 1);
    const QStringList lines = splitLines(content);
    return looksLikePls(content, lines, name) ? parsePls(lines) : parseM3u(lines);
}

std::vector<PlaylistEntry> parsePlaylistBytes(const QByteArray& bytes, const QString& name) {
    // UTF-8 has to be tried first: code page 1251 gives a character for nearly any byte and would
    // not reveal a wrong guess.
    std::optional<QString> text = decodeStrictUtf8(bytes.constData(), std::size_t(bytes.size()));
    return parsePlaylist(text ? *text : decodeCp1251Playlist(bytes), name);
}

}  // namespace torvelina::playlist
