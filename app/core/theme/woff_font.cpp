/*
 * Repacks fonts held in byte arrays. sfntFromWoff unpacks the tables of a WOFF file and
 * withFamilyName rewrites one table of an sfnt; both hand their table list to writeSfnt, which
 * lays out a new file. withFamilyName and familyName take a font apart with readSfntTables and
 * read its names with windowsNames, so WOFF data has to pass through sfntFromWoff first.
 * sfntTablesFit works on the directory alone and shares only the big-endian readers.
 */
#include "app/core/theme/woff_font.h"

#include <QtEndian>

#include <algorithm>
#include <optional>
#include <vector>

namespace torvelina {

namespace {

constexpr quint32 kWoffSignature = 0x774F4646;  // "wOFF"
constexpr quint32 kNameTag = 0x6E616D65;        // "name"

// Both bytes must lie inside the array, so callers compare sizes before reading. The quint8 casts
// keep a byte of 0x80 or more from sign-extending over the other half.
quint16 be16(const QByteArray& d, qsizetype at) {
    return quint16((quint16(quint8(d[at])) << 8) | quint8(d[at + 1]));
}
quint32 be32(const QByteArray& d, qsizetype at) { return (quint32(be16(d, at)) << 16) | be16(d, at + 2); }
void put16(QByteArray& d, quint16 v) {
    char b[2];
    qToBigEndian(v, b);
    d.append(b, 2);
}
void put32(QByteArray& d, quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    d.append(b, 4);
}

struct Table {
    quint32 tag;
    QByteArray data;
};

// Writes an sfnt from its tables (sorted by tag), with valid directory and checksums.
QByteArray writeSfnt(quint32 flavor, const std::vector<Table>& tables) {
    const quint16 count = quint16(tables.size());
    // The header's search fields come from the largest power of two not above the count: 10 tables
    // give power 8 and log2 3, written as 128, 3 and 32.
    quint16 power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    put32(out, flavor);
    put16(out, count);
    put16(out, quint16(power * 16));
    put16(out, log2);
    put16(out, quint16(count * 16 - power * 16));
    // Table data starts behind the 12-byte header and the 16-byte entries, at 172 for 10 tables.
    quint32 offset = 12 + 16u * count;
    QByteArray body;
    for (const Table& t : tables) {
        // Padding counts for the checksum and for the next table's offset, but the directory keeps
        // the true length: a 5-byte table takes 8 bytes and is listed as 5.
        QByteArray padded = t.data;
        while (padded.size() % 4) padded.append('\0');
        quint32 sum = 0;
        for (qsizetype i = 0; i < padded.size(); i += 4) sum += be32(padded, i);
        put32(out, t.tag);
        put32(out, sum);
        put32(out, offset + quint32(body.size()));
        put32(out, quint32(t.data.size()));
        body.append(padded);
    }
    out.append(body);
    return out;
}

std::vector<Table> readSfntTables(const QByteArray& sfnt, quint32* flavor) {
    std::vector<Table> tables;
    // The flavor is written only when a header is present, so callers start it at 0. An entry
    // pointing outside the data rejects the whole font, not just that table.
    if (sfnt.size() < 12) return tables;
    *flavor = be32(sfnt, 0);
    const quint16 count = be16(sfnt, 4);
    if (sfnt.size() < 12 + 16 * qsizetype(count)) return {};
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype at = 12 + 16 * qsizetype(i);
        const quint32 offset = be32(sfnt, at + 8);
        const quint32 length = be32(sfnt, at + 12);
        // Added as qsizetype, since two large 32-bit values could wrap round and appear to fit.
        if (qsizetype(offset) + qsizetype(length) > sfnt.size()) return {};
        tables.push_back({be32(sfnt, at), sfnt.mid(offset, length)});
    }
    return tables;
}

// The text stays in its raw big-endian UTF-16 bytes, so an untouched record is written back
// unchanged.
struct NameRecord {
    quint16 platform, encoding, language, nameId;
    QByteArray text;
};

// The Windows-platform records (UTF-16BE) of a name table, the only ones kept; nothing when the
// table cannot be read.
std::optional<std::vector<NameRecord>> windowsNames(const QByteArray& table) {
    if (table.size() < 6) return std::nullopt;
    const quint16 count = be16(table, 2);
    const quint16 stringOffset = be16(table, 4);
    if (table.size() < 6 + 12 * qsizetype(count)) return std::nullopt;
    std::vector<NameRecord> records;
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype at = 6 + 12 * qsizetype(i);
        NameRecord r{be16(table, at), be16(table, at + 2), be16(table, at + 4), be16(table, at + 6), {}};
        const quint16 length = be16(table, at + 8);
        const quint16 offset = be16(table, at + 10);
        // Skipped before the range test, so a bad range in another platform's record does not
        // reject the table.
        if (r.platform != 3) continue;
        if (qsizetype(stringOffset) + offset + length > table.size()) return std::nullopt;
        r.text = table.mid(stringOffset + offset, length);
        records.push_back(r);
    }
    return records;
}

QString decodeUtf16(const QByteArray& utf16) {
    QString text;
    // An odd last byte is dropped. Surrogate pairs survive because their two units are appended in
    // order.
    for (qsizetype i = 0; i + 1 < utf16.size(); i += 2) text.append(QChar(be16(utf16, i)));
    return text;
}

}  // namespace

QByteArray sfntFromWoff(const QByteArray& woff) {
    // The header is 44 bytes and states the file's total length; a file cut short or with bytes
    // added fails the comparison.
    if (woff.size() < 44 || be32(woff, 0) != kWoffSignature || be32(woff, 8) != quint32(woff.size()))
        return {};
    const quint32 flavor = be32(woff, 4);
    const quint16 count = be16(woff, 12);
    if (woff.size() < 44 + 20 * qsizetype(count)) return {};
    std::vector<Table> tables;
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype at = 44 + 20 * qsizetype(i);
        const quint32 tag = be32(woff, at);
        const quint32 offset = be32(woff, at + 4);
        const quint32 compLength = be32(woff, at + 8);
        const quint32 origLength = be32(woff, at + 12);
        if (qsizetype(offset) + qsizetype(compLength) > woff.size() || compLength > origLength) return {};
        QByteArray data = woff.mid(offset, compLength);
        // Equal lengths mean the table was stored uncompressed and is used as it is.
        if (compLength < origLength) {
            // zlib data; qUncompress wants the expected length in front.
            QByteArray framed;
            put32(framed, origLength);
            framed.append(data);
            data = qUncompress(framed);
            // qUncompress gives an empty array on failure. origLength is at least 1 here, so that
            // fails this test too.
            if (data.size() != qsizetype(origLength)) return {};
        }
        tables.push_back({tag, data});
    }
    // The tables keep the order of the WOFF directory; writeSfnt does not sort them.
    return writeSfnt(flavor, tables);
}

QByteArray withFamilyName(const QByteArray& sfnt, const QString& oldFamily, const QString& family) {
    quint32 flavor = 0;
    std::vector<Table> tables = readSfntTables(sfnt, &flavor);
    auto name = std::find_if(tables.begin(), tables.end(), [](const Table& t) { return t.tag == kNameTag; });
    if (name == tables.end()) return {};
    std::optional<std::vector<NameRecord>> records = windowsNames(name->data);
    // Only Windows records are written back, so a font without them would end up with no names at
    // all.
    if (!records || records->empty()) return {};
    auto encode = [](const QString& text) {
        QByteArray b;
        for (QChar c : text) put16(b, c.unicode());
        return b;
    };
    // Weight names stay ("Montserrat SemiBold" becomes "<family> SemiBold"), so the weights of
    // one family stay apart.
    auto renamed = [&](const QByteArray& utf16, bool postscriptName) {
        QString text = decodeUtf16(utf16);
        QString from = oldFamily;
        QString to = family;
        if (postscriptName) {
            // PostScript names hold no spaces, so both families lose theirs before the
            // replacement: with "Open Sans" renamed to "Open Sans Greek", "OpenSans-Bold" becomes
            // "OpenSansGreek-Bold".
            from.remove(QLatin1Char(' '));
            to.remove(QLatin1Char(' '));
        }
        text.replace(from, to);
        return encode(text);
    };
    for (NameRecord& r : *records) {
        if (r.nameId == 1 || r.nameId == 4 || r.nameId == 16)
            r.text = renamed(r.text, false);
        else if (r.nameId == 6)
            r.text = renamed(r.text, true);
    }
    QByteArray table;
    put16(table, 0);
    put16(table, quint16(records->size()));
    // The strings begin after the 6-byte header and 12 bytes per record, at 42 for three records.
    put16(table, quint16(6 + 12 * records->size()));
    QByteArray strings;
    for (const NameRecord& r : *records) {
        put16(table, r.platform);
        put16(table, r.encoding);
        put16(table, r.language);
        put16(table, r.nameId);
        put16(table, quint16(r.text.size()));
        // Offsets count from the start of the strings, so this one is taken before the text is
        // appended: texts of 10 and 14 bytes get 0 and 10.
        put16(table, quint16(strings.size()));
        strings.append(r.text);
    }
    table.append(strings);
    // Replaced in place to keep the table order; writeSfnt works out the new length, offsets and
    // checksum.
    name->data = table;
    return writeSfnt(flavor, tables);
}

bool sfntTablesFit(const QByteArray& head, qint64 fileSize) {
    if (head.size() < 12) return false;
    const quint32 flavor = be32(head, 0);
    if (flavor != 0x00010000 && flavor != 0x4F54544F && flavor != 0x74727565)
        return false;  // TrueType, "OTTO", "true"
    const quint16 count = be16(head, 4);
    // The head has to reach past the whole directory, 172 bytes for 10 tables, but needs none of
    // the table data.
    if (count == 0 || head.size() < 12 + 16 * qsizetype(count)) return false;
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype at = 12 + 16 * qsizetype(i);
        if (qint64(be32(head, at + 8)) + qint64(be32(head, at + 12)) > fileSize) return false;
    }
    return true;
}

QString familyName(const QByteArray& sfnt) {
    quint32 flavor = 0;
    const std::vector<Table> tables = readSfntTables(sfnt, &flavor);
    auto name = std::find_if(tables.begin(), tables.end(), [](const Table& t) { return t.tag == kNameTag; });
    if (name == tables.end()) return {};
    const std::optional<std::vector<NameRecord>> records = windowsNames(name->data);
    if (!records) return {};
    // The ids form the outer loop, so an id 16 anywhere in the table wins over an earlier id 1.
    // Within one id the first record with text is taken, whatever its language.
    for (const quint16 id : {quint16(16), quint16(1)}) {
        for (const NameRecord& r : *records)
            if (r.nameId == id && !r.text.isEmpty()) return decodeUtf16(r.text);
    }
    return {};
}

}  // namespace torvelina
