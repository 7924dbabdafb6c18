/*
 * Turns record values and box keys into tagged bytes and back again. A stored value is one tag
 * byte followed by a payload whose layout depends on the tag; generic lists, maps and
 * adapter-written records nest by calling back into the same value writer and reader. Both
 * directions must agree on tags, field order and widths, so a change on one side needs its mirror
 * on the other. Text read from keys and values passes through a small per-thread cache of recent
 * texts. The first failing step ends the whole read or write and its error is handed up to the
 * caller.
 */
#include "app/core/storage/record_codec.h"

#include "app/core/utils/strict_utf8.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace torvelina::store {
namespace {

// The first byte of a stored value. These numbers are in the files, so renumbering one changes the
// meaning of data already written. They are also not the variant indexes used by writeValue: a
// date is index 13 there but is stored under 16 or 18.
enum Tag : std::uint8_t {
    kNull = 0,
    kInt = 1,
    kDouble = 2,
    kBool = 3,
    kText = 4,
    kByteList = 5,
    kIntList = 6,
    kDoubleList = 7,
    kBoolList = 8,
    kTextList = 9,
    kAnyList = 10,
    kMap = 11,
    kLinks = 12,
    kLegacyDate = 16,
    kBigInt = 17,
    kDate = 18,
    // Adapter type ids are stored shifted by this amount, so type id 3 becomes tag 35. The tag is
    // a single byte, which leaves room for type ids 0 to 223.
    kFirstRecordTag = 32,
};

// The number reported is the raw tag byte, not the adapter's type id: a record whose adapter has
// type id 3 is reported as 35.
Error unknownTypeId(int tag) {
    return Error{"Cannot read, unknown typeId: " + std::to_string(tag) +
                 ". Did you forget to register an adapter?"};
}

// A count read from the frame that cannot fit in the bytes left (each item takes at least
// `bytesPerItem`) fails before anything is reserved for it.
Result<void> countFits(std::uint32_t count, std::size_t bytesPerItem, const ByteReader& in) {
    // The count is widened before the multiplication, so that the product is not computed in 32
    // bits. A count of 1000 items of 8 bytes with 100 bytes left compares 8000 with 100 and fails;
    // a count of 0 passes.
    if (std::size_t(count) * bytesPerItem > in.remaining()) return notEnoughBytes();
    return {};
}

// The texts read last on this thread. Neighbouring records repeat many of their texts (a
// track's key, id and path; an album's artist, album, genre and cover), so a text met again is
// handed out shared rather than decoded and allocated anew: a large box opens faster and its
// records take less memory. Only ASCII texts are kept, which compare with their bytes directly.
class RecentTexts {
public:
    // A text's last (up to) eight bytes: texts of one length from neighbouring records (numbered
    // titles, the paths of one album) mostly differ there, so most slots are passed over on
    // their length and tail alone. Any fixed packing serves, as long as it is the same for both.
    static std::uint64_t tailOf(const char* bytes, std::size_t length) {
        std::uint64_t tail = 0;
        if (length >= sizeof tail) {
            // Copied rather than read through a cast pointer, because the text may start at any
            // address. The result depends on the machine's byte order, which does no harm since
            // tails stay in memory.
            std::memcpy(&tail, bytes + length - sizeof tail, sizeof tail);
        } else {
            // Shorter texts are folded byte by byte, as an eight-byte copy would start before the
            // text. For "ab" the tail is 0x6162.
            for (std::size_t i = 0; i < length; ++i) tail = tail << 8 | static_cast<unsigned char>(bytes[i]);
        }
        return tail;
    }

    // The pointer leads into a slot that a later remember may overwrite, so the caller must copy
    // the text before keeping another one.
    const QString* find(const char* bytes, std::size_t length, std::uint64_t tail) const {
        // An empty text has tail 0 and length 0, exactly like a slot never used, and would match
        // it.
        if (length == 0) return nullptr;
        for (const Slot& slot : slots_) {
            // A kept text is ASCII, so it equals the bytes read as Latin-1 only when they are
            // the same ASCII text; Qt compares the two forms in wide steps.
            if (std::size_t(slot.text.size()) == length && slot.tail == tail &&
                QStringView(slot.text) == QLatin1StringView(bytes, qsizetype(length)))
                return &slot.text;
        }
        return nullptr;
    }
    // `text` is the strict decoding of the bytes: it has as many units as bytes exactly when
    // every byte is ASCII.
    void remember(const QString& text, std::size_t length, std::uint64_t tail) {
        // The length cap bounds what the slots can hold on to for the life of the thread. A text
        // such as "é" is two bytes but one unit, so it is turned away here.
        if (length == 0 || length > kLongestKept || std::size_t(text.size()) != length) return;
        // Slots are filled in turn and a hit does not renew its slot: the ninth text kept replaces
        // the first, however often that one was found.
        slots_[next_] = Slot{text, tail};
        next_ = (next_ + 1) % slots_.size();
    }

private:
    struct Slot {
        QString text;  // empty in a slot never used: empty texts are neither kept nor looked up
        std::uint64_t tail = 0;
    };
    static constexpr std::size_t kLongestKept = 1024;
    std::array<Slot, 8> slots_;
    std::size_t next_ = 0;
};

// Out of line on purpose: inlined into the reader, the thread-local's address was looked up
// anew for every slot compared, which cost more than the comparisons themselves.
[[gnu::noinline]] RecentTexts& recentTexts() {
    // One cache per thread, so find and remember need no lock.
    thread_local RecentTexts texts;
    return texts;
}

}  // namespace

// Takes the bytes from the reader first, so a cache hit and a fresh decoding leave it at the same
// position. A hit may skip the UTF-8 check because kept texts are ASCII, which is valid UTF-8 as
// it stands.
Result<QString> ByteReader::readText(std::size_t byteLength) {
    TORVELINA_TRY_ASSIGN(const char* p, readBytes(byteLength));
    RecentTexts& recent = recentTexts();
    const std::uint64_t tail = RecentTexts::tailOf(p, byteLength);
    // The copy shares the slot's character data by reference count, so overwriting the slot later
    // does not affect texts already handed out.
    if (const QString* known = recent.find(p, byteLength, tail)) return *known;
    std::optional<QString> text = decodeStrictUtf8(p, byteLength);
    if (!text) return Error{kInvalidUtf8};
    recent.remember(*text, byteLength, tail);
    return *std::move(text);
}

// Integers are stored as doubles, and this brings any double back into range: NaN gives 0,
// fractions are cut towards zero (2.9 gives 2, -2.9 gives -2), and values too large, infinities
// included, stop at the nearest limit. Casting such values directly would be undefined behaviour.
std::int64_t integerFromStoredDouble(double value) {
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    // The literal rounds to 2^63 as a double, one above the largest 64-bit integer, so the
    // comparison must include equality. The lower limit, -2^63, is exact.
    if (t >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (t <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(t);
}

// A key is a kind byte, then either a 32-bit number or a length byte and UTF-8. The text key
// "cover" takes 1 + 1 + 5 = 7 bytes.
Result<void> RecordCodec::writeKey(ByteWriter& out, const BoxKey& key) {
    if (!key.isText()) {
        out.writeByte(0);
        out.writeU32(key.intValue());
        return {};
    }
    const QByteArray utf8 = key.text().toUtf8();
    // The length has to fit in one byte. It is checked before the kind byte goes out, so a refused
    // key adds nothing to the output.
    if (utf8.size() > 255) return Error{"Key is longer than 255 bytes of UTF-8."};
    out.writeByte(1);
    out.writeByte(std::uint8_t(utf8.size()));
    out.writeBytes(utf8.constData(), std::size_t(utf8.size()));
    return {};
}

// Mirrors writeKey. A kind other than 0 or 1 is an error, since the length of what follows would
// be unknown.
Result<BoxKey> RecordCodec::readKey(ByteReader& in) {
    TORVELINA_TRY_ASSIGN(const std::uint8_t kind, in.readByte());
    if (kind == 0) {
        TORVELINA_TRY_ASSIGN(const std::uint32_t id, in.readU32());
        return BoxKey::fromInt(id);
    }
    if (kind == 1) {
        TORVELINA_TRY_ASSIGN(const std::uint8_t n, in.readByte());
        TORVELINA_TRY_ASSIGN(QString text, in.readText(n));
        return BoxKey(std::move(text));
    }
    return Error{kUnsupportedKeyType};
}

// Chooses the layout by the variant's index, so the cases must follow the order of its
// alternatives; with a mismatch std::get throws. When a nested item fails, the tag, count and
// items written before it stay in the output, so a failed result means the bytes are incomplete.
Result<void> RecordCodec::writeValue(ByteWriter& out, const RecordValue& value) const {
    const auto& s = value.storage();
    switch (s.index()) {
        case 0:
            out.writeByte(kNull);
            return {};
        case 1:
            out.writeByte(kInt);
            // A double holds integers exactly up to 2^53 in magnitude; beyond that they are
            // rounded, so 9007199254740993 reads back as 9007199254740992.
            out.writeDouble(double(std::get<std::int64_t>(s)));
            return {};
        case 2:
            out.writeByte(kDouble);
            out.writeDouble(std::get<double>(s));
            return {};
        case 3:
            out.writeByte(kBool);
            out.writeByte(std::get<bool>(s) ? 1 : 0);
            return {};
        case 4:
            out.writeByte(kText);
            out.writeText(std::get<QString>(s));
            return {};
        case 5: {
            const auto& bytes = std::get<QByteArray>(s);
            out.writeByte(kByteList);
            out.writeU32(std::uint32_t(bytes.size()));
            out.writeBytes(bytes.constData(), std::size_t(bytes.size()));
            return {};
        }
        case 6: {
            const auto& list = std::get<QList<std::int64_t>>(s);
            out.writeByte(kIntList);
            out.writeU32(std::uint32_t(list.size()));
            // Items of a typed list carry no tag of their own. Three integers take 1 + 4 + 3 * 8 =
            // 29 bytes.
            for (std::int64_t v : list) out.writeDouble(double(v));
            return {};
        }
        case 7: {
            const auto& list = std::get<QList<double>>(s);
            out.writeByte(kDoubleList);
            out.writeU32(std::uint32_t(list.size()));
            for (double v : list) out.writeDouble(v);
            return {};
        }
        case 8: {
            const auto& list = std::get<QList<bool>>(s);
            out.writeByte(kBoolList);
            out.writeU32(std::uint32_t(list.size()));
            for (bool v : list) out.writeByte(v ? 1 : 0);
            return {};
        }
        case 9: {
            const auto& list = std::get<QStringList>(s);
            out.writeByte(kTextList);
            out.writeU32(std::uint32_t(list.size()));
            for (const QString& v : list) out.writeText(v);
            return {};
        }
        case 10: {
            const auto& list = std::get<RecordValue::List>(s);
            out.writeByte(kAnyList);
            out.writeU32(std::uint32_t(list.size()));
            // Here each item is written with its own tag, so the list can mix types and hold
            // further lists, maps or records.
            for (const RecordValue& v : list) TORVELINA_TRY(writeValue(out, v));
            return {};
        }
        case 11: {
            const auto& map = std::get<RecordValue::Map>(s);
            out.writeByte(kMap);
            // The count is of pairs, not of values. Pairs are written in the map's order, and
            // readValue restores that order without looking for duplicate keys.
            out.writeU32(std::uint32_t(map.size()));
            for (const RecordMapEntry& e : map) {
                TORVELINA_TRY(writeValue(out, e.key));
                TORVELINA_TRY(writeValue(out, e.value));
            }
            return {};
        }
        case 12: {
            const auto& links = std::get<RecordLinks>(s);
            const QByteArray name = links.boxName.toLatin1();
            // Latin-1 uses one byte per character, so this also guarantees that the length fits
            // its byte below.
            if (name.size() > 255) return Error{"Box name is longer than 255 characters."};
            out.writeByte(kLinks);
            out.writeU32(std::uint32_t(links.keys.size()));
            out.writeByte(std::uint8_t(name.size()));
            out.writeBytes(name.constData(), std::size_t(name.size()));
            for (const BoxKey& k : links.keys) TORVELINA_TRY(writeKey(out, k));
            return {};
        }
        case 13: {
            const auto& date = std::get<StoredDateTime>(s);
            // A legacy date is written back under its old tag, without the UTC byte: 9 bytes in
            // all against 10 for the newer form.
            out.writeByte(date.legacyLocal ? kLegacyDate : kDate);
            out.writeDouble(double(date.msSinceEpoch));
            if (!date.legacyLocal) out.writeByte(date.isUtc ? 1 : 0);
            return {};
        }
        case 14: {
            const auto& big = std::get<BigIntegerText>(s);
            if (big.decimal.size() > 255) return Error{"Big integer is longer than 255 digits."};
            out.writeByte(kBigInt);
            out.writeByte(std::uint8_t(big.decimal.size()));
            out.writeBytes(big.decimal.constData(), std::size_t(big.decimal.size()));
            return {};
        }
        case 15: {
            const RecordPtr& record = std::get<RecordPtr>(s);
            if (!record) {
                // A null record pointer is stored as a plain null and so reads back as a null
                // value, not as an empty record.
                out.writeByte(kNull);
                return {};
            }
            const TypeAdapter* adapter = registry_.forRecord(*record);
            if (!adapter) {
                return Error{std::string("Cannot write, unknown type: ") + typeid(*record).name() +
                             ". Did you forget to register an adapter?"};
            }
            // No length is stored with a record. The adapter's read must therefore consume exactly
            // what its write produced, or the next value would be read from the wrong position.
            out.writeByte(std::uint8_t(kFirstRecordTag + adapter->typeId()));
            RecordWriter writer(out, *this);
            return adapter->write(writer, *record);
        }
    }
    return {};
}

// Mirrors writeValue, taking one complete value from the reader and calling itself for nested
// ones. After an error the reader stays wherever decoding stopped, so reading on from there would
// not start at a value.
Result<RecordValue> RecordCodec::readValue(ByteReader& in) const {
    TORVELINA_TRY_ASSIGN(const std::uint8_t tag, in.readByte());
    switch (tag) {
        case kNull:
            return RecordValue();
        case kInt: {
            TORVELINA_TRY_ASSIGN(const double stored, in.readDouble());
            return RecordValue(integerFromStoredDouble(stored));
        }
        case kDouble: {
            TORVELINA_TRY_ASSIGN(const double stored, in.readDouble());
            return RecordValue(stored);
        }
        case kBool: {
            TORVELINA_TRY_ASSIGN(const std::uint8_t b, in.readByte());
            return RecordValue(b != 0);
        }
        case kText: {
            TORVELINA_TRY_ASSIGN(const std::uint32_t n, in.readU32());
            TORVELINA_TRY_ASSIGN(QString text, in.readText(n));
            return RecordValue(std::move(text));
        }
        case kByteList: {
            TORVELINA_TRY_ASSIGN(const std::uint32_t n, in.readU32());
            TORVELINA_TRY_ASSIGN(const char* p, in.readBytes(n));
            // This constructor copies the bytes, so the value does not depend on the reader's
            // buffer staying alive.
            return RecordValue(QByteArray(p, qsizetype(n)));
        }
        case kIntList: {
            TORVELINA_TRY_ASSIGN(const std::uint32_t n, in.readU32());
            TORVELINA_TRY(countFits(n, 8, in));
            QList<std::int64_t> list;
            list.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                TORVELINA_TRY_ASSIGN(const double stored, in.readDouble());
                list.push_back(integerFromStoredDouble(stored));
            }
            return RecordValue(std::move(list));
        }
        case kDoubleList: {
            TORVELINA_TRY_ASSIGN(const std::uint32_t n, in.readU32());
            TORVELINA_TRY(countFits(n, 8, in));
            QList<double> list;
            list.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                TORVELINA_TRY_ASSIGN(const double stored, in.readDouble());
                list.push_back(stored);
            }
            return RecordValue(std::move(list));
        }
        case kBoolList: {
            TORVELINA_TRY_ASSIGN(const std::uint32_t n, in.readU32());
            TORVELINA_TRY(countFits(n, 1, in));
            QList<bool> list;
            list.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                TORVELINA_TRY_ASSIGN(const std::uint8_t b, in.readByte());
                list.push_back(b != 0);
            }
            return RecordValue(std::move(list));
        }
        case kTextList: {
            TORVELINA_TRY_ASSIGN(const std::uint32_t n, in.readU32());
            // Even an empty text takes its 4-byte length, so 10 texts need at least 40 bytes.
            TORVELINA_TRY(countFits(n, 4, in));
            QStringList list;
            list.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                TORVELINA_TRY_ASSIGN(const std::uint32_t len, in.readU32());
                TORVELINA_TRY_ASSIGN(QString text, in.readText(len));
                list.push_back(std::move(text));
            }
            return RecordValue(std::move(list));
        }
        case kAnyList: {
            TORVELINA_TRY_ASSIGN(const std::uint32_t n, in.readU32());
            // The smallest item is a lone null tag, hence one byte.
            TORVELINA_TRY(countFits(n, 1, in));
            RecordValue::List list;
            list.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                TORVELINA_TRY_ASSIGN(RecordValue item, readValue(in));
                list.push_back(std::move(item));
            }
            return RecordValue(std::move(list));
        }
        case kMap: {
            TORVELINA_TRY_ASSIGN(const std::uint32_t n, in.readU32());
            // The smallest pair is two null tags, hence two bytes.
            TORVELINA_TRY(countFits(n, 2, in));
            RecordValue::Map map;
            map.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                TORVELINA_TRY_ASSIGN(RecordValue key, readValue(in));
                TORVELINA_TRY_ASSIGN(RecordValue value, readValue(in));
                map.push_back({std::move(key), std::move(value)});
            }
            return RecordValue(std::move(map));
        }
        case kLinks: {
            TORVELINA_TRY_ASSIGN(const std::uint32_t n, in.readU32());
            TORVELINA_TRY_ASSIGN(const std::uint8_t nameLength, in.readByte());
            TORVELINA_TRY_ASSIGN(const char* name, in.readBytes(nameLength));
            RecordLinks links;
            links.boxName = QString::fromLatin1(name, nameLength);
            // The smallest key is an empty text, a kind byte and a zero length. The check comes
            // after the box name is read, so that the name's bytes are not counted as room for
            // keys.
            TORVELINA_TRY(countFits(n, 2, in));
            links.keys.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                TORVELINA_TRY_ASSIGN(BoxKey key, readKey(in));
                links.keys.push_back(std::move(key));
            }
            return RecordValue(std::move(links));
        }
        case kLegacyDate: {
            TORVELINA_TRY_ASSIGN(const double stored, in.readDouble());
            StoredDateTime date;
            // Rounding down first keeps fractions before 1970 consistent with later ones: -1.5
            // becomes -2, where the conversion alone would cut it to -1.
            date.msSinceEpoch = integerFromStoredDouble(std::floor(stored));
            // Remembered so that writeValue picks the legacy tag again.
            date.legacyLocal = true;
            return RecordValue(date);
        }
        case kBigInt: {
            TORVELINA_TRY_ASSIGN(const std::uint8_t n, in.readByte());
            TORVELINA_TRY_ASSIGN(const char* digits, in.readBytes(n));
            return RecordValue(BigIntegerText{QByteArray(digits, n)});
        }
        case kDate: {
            TORVELINA_TRY_ASSIGN(const double stored, in.readDouble());
            TORVELINA_TRY_ASSIGN(const std::uint8_t utc, in.readByte());
            StoredDateTime date;
            date.msSinceEpoch = integerFromStoredDouble(std::floor(stored));
            // Only 1 counts as UTC here, unlike stored booleans, where any non-zero byte is true.
            date.isUtc = utc == 1;
            return RecordValue(date);
        }
        default:
            break;
    }
    // Catches the unassigned tags below the record range, such as 13; without this the subtraction
    // would look up a negative type id.
    if (tag < kFirstRecordTag) return unknownTypeId(tag);
    const TypeAdapter* adapter = registry_.byTypeId(tag - kFirstRecordTag);
    if (!adapter) return unknownTypeId(tag);
    // The adapter reads its fields through this wrapper, which leads back to readValue on the same
    // bytes, so records can contain records.
    RecordReader reader(in, *this);
    TORVELINA_TRY_ASSIGN(RecordPtr record, adapter->read(reader));
    return RecordValue(std::move(record));
}

Result<void> RecordWriter::write(const RecordValue& value) { return codec_.writeValue(bytes_, value); }
Result<RecordValue> RecordReader::read() { return codec_.readValue(bytes_); }

// Keeps the instant and whether it was given in UTC. A named time zone or fixed offset is not
// kept, so such a value comes back in local time.
StoredDateTime StoredDateTime::fromQDateTime(const QDateTime& value) {
    StoredDateTime date;
    date.msSinceEpoch = value.toMSecsSinceEpoch();
    date.isUtc = value.timeSpec() == Qt::UTC;
    return date;
}

// Both branches give the same instant; the flag only decides whether it is expressed in UTC or in
// the local zone of the machine reading it.
QDateTime StoredDateTime::toQDateTime() const {
    return isUtc ? QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC)
                 : QDateTime::fromMSecsSinceEpoch(msSinceEpoch);
}

}  // namespace torvelina::store
