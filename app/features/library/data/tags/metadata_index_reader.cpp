/*
 * Walks a byte range from front to back with a recursive descent parser that fills index entries
 * as it goes. readIndex takes the outer object and hands each path's value to readEntry, which
 * passes a metadata object on to readMetadata and gives other values to readValue. The methods
 * share one cursor and two reusable string buffers, so a string must be used or copied before the
 * next one is read into the same buffer. Broken JSON fails the whole read, while a well-formed
 * value of an unwanted kind costs a field or that entry's metadata.
 */
#include "app/features/library/data/tags/metadata_index_reader.h"

#include <cstring>
#include <limits>
#include <string>

namespace torvelina::library {
namespace {

// otherNumber is valid JSON that no integer field can take: a fraction, an exponent form or a
// value outside the signed 64-bit range.
enum class Kind { string, integer, otherNumber, boolean, null, container };

// What readValue reports about a value. `integer` and `boolean` count only under the matching
// kind, and a string's text stays in `text_`.
struct Scalar {
    Kind kind = Kind::null;
    std::int64_t integer = 0;
    bool boolean = false;
};

class Reader {
public:
    Reader(const char* begin, const char* end) : p_(begin), end_(end) {}

    std::optional<QHash<QString, MetadataIndexEntry>> readIndex() {
        QHash<QString, MetadataIndexEntry> entries;
        skipSpace();
        if (!take('{')) return std::nullopt;
        skipSpace();
        // The empty object is handled apart because the loop demands a key after the brace and
        // after each comma, which is also what refuses a trailing comma.
        if (!take('}')) {
            do {
                skipSpace();
                if (!readString(text_)) return std::nullopt;
                // The path is copied out now because readEntry reuses `text_` for string values
                // and for the keys of skipped objects.
                QString path = QString::fromUtf8(text_.data(), qsizetype(text_.size()));
                if (!colon()) return std::nullopt;
                MetadataIndexEntry entry;
                if (!readEntry(entry)) return std::nullopt;
                // insert replaces, so a path given twice keeps its later entry.
                entries.insert(std::move(path), std::move(entry));
                skipSpace();
            } while (take(','));
            if (!take('}')) return std::nullopt;
        }
        skipSpace();
        // Only white space may follow the closing brace; "{} x" gives nothing.
        if (p_ != end_) return std::nullopt;
        return entries;
    }

private:
    void skipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    bool take(char c) {
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }
    // Leaves the cursor on the value's first byte, which lets readEntry look for '{' right after
    // the call.
    bool colon() {
        skipSpace();
        if (!take(':')) return false;
        skipSpace();
        return true;
    }
    bool literal(const char* word) {
        const std::size_t n = std::strlen(word);
        // The length test comes first so that memcmp stays inside the range. The cursor moves only
        // on a match.
        if (std::size_t(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        return true;
    }

    static int hexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // Shifts in four bits per digit: "00e9" goes 0, 0, 0xE, 0xE9. A bad digit leaves the cursor
    // moved, which does not matter because the failure ends the whole read.
    bool readHex4(unsigned& out) {
        if (end_ - p_ < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const int v = hexValue(*p_++);
            if (v < 0) return false;
            out = out << 4 | unsigned(v);
        }
        return true;
    }
    // Expects a code point up to 0x10FFFF that is no surrogate, which readString has checked. The
    // ranges pick one to four bytes: 0x41F gives 0xC0|0x10 and 0x80|0x1F, that is D0 9F.
    static void appendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | cp >> 6);
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | cp >> 12);
            out += char(0x80 | (cp >> 6 & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | cp >> 18);
            out += char(0x80 | (cp >> 12 & 0x3F));
            out += char(0x80 | (cp >> 6 & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    // The string's UTF-8 bytes, escapes resolved.
    bool readString(std::string& out) {
        out.clear();
        if (!take('"')) return false;
        while (p_ < end_) {
            // Bytes that need no unescaping are appended as one run. Multi-byte UTF-8 passes
            // through undecoded; QString::fromUtf8 decodes it in the callers.
            const char* run = p_;
            while (p_ < end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20) ++p_;
            out.append(run, std::size_t(p_ - run));
            if (p_ >= end_) return false;
            const char c = *p_++;
            if (c == '"') return true;
            if (c != '\\') return false;  // a raw control character
            if (p_ >= end_) return false;
            switch (*p_++) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned cp = 0;
                    if (!readHex4(cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        unsigned low = 0;
                        if (!literal("\\u") || !readHex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        // A low surrogate with no high one before it stands for no character, so
                        // the text is refused.
                        return false;
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }

    // Follows the JSON number grammar. After a leading 0 no further digit is taken, so "012" stops
    // at the 1 and the caller fails there, finding neither a comma nor a closing bracket.
    bool readNumber(Scalar& out) {
        const char* start = p_;
        take('-');
        if (p_ >= end_) return false;
        if (*p_ == '0') {
            ++p_;
        } else if (*p_ >= '1' && *p_ <= '9') {
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        } else {
            return false;
        }
        bool integral = true;
        if (take('.')) {
            integral = false;
            if (p_ >= end_ || *p_ < '0' || *p_ > '9') return false;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            integral = false;
            ++p_;
            if (!take('+')) take('-');
            if (p_ >= end_ || *p_ < '0' || *p_ > '9') return false;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        }
        // Set before the range checks, so each early return below reports a valid number that is
        // not an integer. 1.0 and 1e3 end here too.
        out.kind = Kind::otherNumber;
        if (!integral) return true;
        // Beyond 64 bits a number is no integer of ours.
        const bool negative = *start == '-';
        std::uint64_t magnitude = 0;
        for (const char* d = start + (negative ? 1 : 0); d < p_; ++d) {
            const unsigned digit = unsigned(*d - '0');
            // Tests before multiplying, so the unsigned value cannot wrap. With magnitude
            // 1844674407370955161 a digit 5 still fits, giving exactly the 64-bit maximum, while a
            // digit 6 stops here.
            if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return true;
            magnitude = magnitude * 10 + digit;
        }
        if (!negative && magnitude > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return true;
        // The negative side reaches one further: -9223372036854775808 is still an integer.
        if (negative && magnitude > std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1) return true;
        out.kind = Kind::integer;
        // The negation is done unsigned because the magnitude 2^63 has no positive signed
        // counterpart to negate.
        out.integer = negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
        return true;
    }

    // Any value; strings land in `text_`, containers are skipped whole.
    bool readValue(Scalar& out) {
        skipSpace();
        if (p_ >= end_) return false;
        switch (*p_) {
            case '"':
                out.kind = Kind::string;
                return readString(text_);
            case '{':
            case '[':
                out.kind = Kind::container;
                return skipContainer();
            case 't':
                out = {Kind::boolean, 0, true};
                return literal("true");
            case 'f':
                out = {Kind::boolean, 0, false};
                return literal("false");
            case 'n':
                out.kind = Kind::null;
                return literal("null");
            default:
                // Whatever starts no other value is tried as a number, so a missing value, as in
                // {"a":}, is refused there.
                return readNumber(out);
        }
    }

    // Expects the cursor on the opening bracket and recurses through readValue, so skipped content
    // must still be valid JSON. Nested keys go to `text_`, not `key_`, because the callers compare
    // `key_` after the skip.
    bool skipContainer() {
        const char open = *p_++;
        const char close = open == '{' ? '}' : ']';
        skipSpace();
        if (take(close)) return true;
        do {
            skipSpace();
            if (open == '{') {
                if (!readString(text_) || !colon()) return false;
            }
            Scalar ignored;
            if (!readValue(ignored)) return false;
            skipSpace();
        } while (take(','));
        return take(close);
    }

    bool readEntry(MetadataIndexEntry& entry) {
        skipSpace();
        // An entry that is not an object is still consumed and succeeds, leaving the path with a
        // default entry.
        if (p_ >= end_ || *p_ != '{') {
            Scalar ignored;
            return readValue(ignored);
        }
        ++p_;
        skipSpace();
        if (take('}')) return true;
        do {
            skipSpace();
            if (!readString(key_) || !colon()) return false;
            // Metadata of another kind falls through to the general branch, where it is skipped
            // and clears the field.
            if (key_ == "metadata" && p_ < end_ && *p_ == '{') {
                if (!readMetadata(entry.metadata)) return false;
            } else {
                Scalar value;
                if (!readValue(value)) return false;
                const bool integer = value.kind == Kind::integer;
                if (key_ == "modified") {
                    // A wrong kind clears the field instead of leaving it alone, so with a
                    // repeated key the last value counts.
                    entry.modifiedMs = integer ? std::optional(value.integer) : std::nullopt;
                } else if (key_ == "size") {
                    entry.sizeBytes = integer ? std::optional(value.integer) : std::nullopt;
                } else if (key_ == "light") {
                    entry.light = value.kind == Kind::boolean && value.boolean;
                } else if (key_ == "embChecked") {
                    entry.embChecked = value.kind == Kind::boolean && value.boolean;
                } else if (key_ == "metadata") {
                    entry.metadata.reset();
                }
            }
            skipSpace();
        } while (take(','));
        return take('}');
    }

    // Expects the cursor on '{'. The result speaks of syntax alone: metadata with a value of the
    // wrong kind returns true and leaves `out` empty, so the rest of the index is still read.
    bool readMetadata(std::optional<DesktopAudioMetadata>& out) {
        ++p_;  // '{'
        DesktopAudioMetadata m;
        bool sound = true;
        // Takes the string from `text_`, so it must run before the next readString. A null clears
        // the field and is no error.
        const auto text = [&](std::optional<QString>& field, const Scalar& value) {
            if (value.kind == Kind::string) {
                field = QString::fromUtf8(text_.data(), qsizetype(text_.size()));
            } else if (value.kind == Kind::null) {
                field.reset();
            } else {
                sound = false;
            }
        };
        const auto integer = [&](std::optional<std::int64_t>& field, const Scalar& value) {
            if (value.kind == Kind::integer) {
                field = value.integer;
            } else if (value.kind == Kind::null) {
                field.reset();
            } else {
                sound = false;
            }
        };
        skipSpace();
        if (!take('}')) {
            do {
                skipSpace();
                if (!readString(key_) || !colon()) return false;
                Scalar value;
                if (!readValue(value)) return false;
                if (key_ == "title") {
                    text(m.title, value);
                } else if (key_ == "artist") {
                    text(m.artist, value);
                } else if (key_ == "album") {
                    text(m.album, value);
                } else if (key_ == "albumArtPath") {
                    text(m.albumArtPath, value);
                } else if (key_ == "genre") {
                    text(m.genre, value);
                } else if (key_ == "durationInSeconds") {
                    std::optional<std::int64_t> seconds;
                    integer(seconds, value);
                    // The duration is not optional here, so a null becomes 0.
                    m.durationInSeconds = seconds.value_or(0);
                } else if (key_ == "year") {
                    integer(m.year, value);
                } else if (key_ == "discNumber") {
                    integer(m.discNumber, value);
                } else if (key_ == "trackNumber") {
                    integer(m.trackNumber, value);
                }
                skipSpace();
            } while (take(','));
            if (!take('}')) return false;
        }
        // One wrong kind drops the whole set: a good title beside "year": "1999" gives no
        // metadata, and a later correct "year" does not bring it back.
        out = sound ? std::optional(std::move(m)) : std::nullopt;
        return true;
    }

    const char* p_;
    const char* end_;
    // Holds the last path, string value or skipped key. Being members, both buffers keep their
    // capacity from one string to the next.
    std::string text_;
    // Kept apart from `text_` so that a key survives the reading of its own value.
    std::string key_;
};

}  // namespace

std::optional<QHash<QString, MetadataIndexEntry>> readMetadataIndexText(const char* begin, const char* end) {
    return Reader(begin, end).readIndex();
}

}  // namespace torvelina::library
