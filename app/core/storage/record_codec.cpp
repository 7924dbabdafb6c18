#include "app/core/storage/record_codec.h"

#include "app/core/utils/strict_utf8.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace torvelina::store {
namespace {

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
    kFirstRecordTag = 32,
};

[[noreturn]] void unknownTypeId(int tag) {
    throw RecordFormatError("Cannot read, unknown typeId: " + std::to_string(tag) +
                            ". Did you forget to register an adapter?");
}

// The texts read last on this thread. Neighbouring records repeat many of their texts (a
// track's key, id and path; an album's artist, album, genre and cover), so a text met again is
// handed out shared rather than decoded and allocated anew: a large box opens faster and its
// records take less memory. Only ASCII texts are kept, which compare with their bytes directly.
class RecentTexts {
public:
    const QString* find(const char* bytes, std::size_t length) const {
        for (const QString& text : slots_) {
            if (std::size_t(text.size()) != length || length == 0) continue;
            const QChar* units = text.constData();
            std::size_t i = 0;
            while (i < length && units[i].unicode() == static_cast<unsigned char>(bytes[i])) ++i;
            if (i == length) return &text;
        }
        return nullptr;
    }
    void remember(const QString& text, const char* bytes, std::size_t length) {
        if (length == 0 || length > kLongestKept) return;
        for (std::size_t i = 0; i < length; ++i) {
            if (static_cast<unsigned char>(bytes[i]) >= 0x80) return;
        }
        slots_[next_] = text;
        next_ = (next_ + 1) % slots_.size();
    }

private:
    static constexpr std::size_t kLongestKept = 1024;
    std::array<QString, 8> slots_;
    std::size_t next_ = 0;
};

RecentTexts& recentTexts() {
    thread_local RecentTexts texts;
    return texts;
}

}  // namespace

QString ByteReader::readText(std::size_t byteLength) {
    const char* p = readBytes(byteLength);
    RecentTexts& recent = recentTexts();
    if (const QString* known = recent.find(p, byteLength)) return *known;
    std::optional<QString> text = decodeStrictUtf8(p, byteLength);
    if (!text) throw RecordFormatError(kInvalidUtf8);
    recent.remember(*text, p, byteLength);
    return *std::move(text);
}

std::int64_t integerFromStoredDouble(double value) {
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    if (t >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (t <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(t);
}

void RecordCodec::writeKey(ByteWriter& out, const BoxKey& key) {
    if (!key.isText()) {
        out.writeByte(0);
        out.writeU32(key.intValue());
        return;
    }
    const QByteArray utf8 = key.text().toUtf8();
    if (utf8.size() > 255) throw RecordFormatError("Key is longer than 255 bytes of UTF-8.");
    out.writeByte(1);
    out.writeByte(std::uint8_t(utf8.size()));
    out.writeBytes(utf8.constData(), std::size_t(utf8.size()));
}

BoxKey RecordCodec::readKey(ByteReader& in) {
    const std::uint8_t kind = in.readByte();
    if (kind == 0) return BoxKey::fromInt(in.readU32());
    if (kind == 1) {
        const std::uint8_t n = in.readByte();
        return BoxKey(in.readText(n));
    }
    throw RecordFormatError(kUnsupportedKeyType);
}

void RecordCodec::writeValue(ByteWriter& out, const RecordValue& value) const {
    const auto& s = value.storage();
    switch (s.index()) {
        case 0:
            out.writeByte(kNull);
            return;
        case 1:
            out.writeByte(kInt);
            out.writeDouble(double(std::get<std::int64_t>(s)));
            return;
        case 2:
            out.writeByte(kDouble);
            out.writeDouble(std::get<double>(s));
            return;
        case 3:
            out.writeByte(kBool);
            out.writeByte(std::get<bool>(s) ? 1 : 0);
            return;
        case 4:
            out.writeByte(kText);
            out.writeText(std::get<QString>(s));
            return;
        case 5: {
            const auto& bytes = std::get<QByteArray>(s);
            out.writeByte(kByteList);
            out.writeU32(std::uint32_t(bytes.size()));
            out.writeBytes(bytes.constData(), std::size_t(bytes.size()));
            return;
        }
        case 6: {
            const auto& list = std::get<QList<std::int64_t>>(s);
            out.writeByte(kIntList);
            out.writeU32(std::uint32_t(list.size()));
            for (std::int64_t v : list) out.writeDouble(double(v));
            return;
        }
        case 7: {
            const auto& list = std::get<QList<double>>(s);
            out.writeByte(kDoubleList);
            out.writeU32(std::uint32_t(list.size()));
            for (double v : list) out.writeDouble(v);
            return;
        }
        case 8: {
            const auto& list = std::get<QList<bool>>(s);
            out.writeByte(kBoolList);
            out.writeU32(std::uint32_t(list.size()));
            for (bool v : list) out.writeByte(v ? 1 : 0);
            return;
        }
        case 9: {
            const auto& list = std::get<QStringList>(s);
            out.writeByte(kTextList);
            out.writeU32(std::uint32_t(list.size()));
            for (const QString& v : list) out.writeText(v);
            return;
        }
        case 10: {
            const auto& list = std::get<RecordValue::List>(s);
            out.writeByte(kAnyList);
            out.writeU32(std::uint32_t(list.size()));
            for (const RecordValue& v : list) writeValue(out, v);
            return;
        }
        case 11: {
            const auto& map = std::get<RecordValue::Map>(s);
            out.writeByte(kMap);
            out.writeU32(std::uint32_t(map.size()));
            for (const RecordMapEntry& e : map) {
                writeValue(out, e.key);
                writeValue(out, e.value);
            }
            return;
        }
        case 12: {
            const auto& links = std::get<RecordLinks>(s);
            const QByteArray name = links.boxName.toLatin1();
            if (name.size() > 255) throw RecordFormatError("Box name is longer than 255 characters.");
            out.writeByte(kLinks);
            out.writeU32(std::uint32_t(links.keys.size()));
            out.writeByte(std::uint8_t(name.size()));
            out.writeBytes(name.constData(), std::size_t(name.size()));
            for (const BoxKey& k : links.keys) writeKey(out, k);
            return;
        }
        case 13: {
            const auto& date = std::get<StoredDateTime>(s);
            out.writeByte(date.legacyLocal ? kLegacyDate : kDate);
            out.writeDouble(double(date.msSinceEpoch));
            if (!date.legacyLocal) out.writeByte(date.isUtc ? 1 : 0);
            return;
        }
        case 14: {
            const auto& big = std::get<BigIntegerText>(s);
            if (big.decimal.size() > 255) throw RecordFormatError("Big integer is longer than 255 digits.");
            out.writeByte(kBigInt);
            out.writeByte(std::uint8_t(big.decimal.size()));
            out.writeBytes(big.decimal.constData(), std::size_t(big.decimal.size()));
            return;
        }
        case 15: {
            const RecordPtr& record = std::get<RecordPtr>(s);
            if (!record) {
                out.writeByte(kNull);
                return;
            }
            const TypeAdapter* adapter = registry_.forRecord(*record);
            if (!adapter) {
                throw RecordFormatError(std::string("Cannot write, unknown type: ") + typeid(*record).name() +
                                        ". Did you forget to register an adapter?");
            }
            out.writeByte(std::uint8_t(kFirstRecordTag + adapter->typeId()));
            RecordWriter writer(out, *this);
            adapter->write(writer, *record);
            return;
        }
    }
}

RecordValue RecordCodec::readValue(ByteReader& in) const {
    const std::uint8_t tag = in.readByte();
    switch (tag) {
        case kNull:
            return {};
        case kInt:
            return integerFromStoredDouble(in.readDouble());
        case kDouble:
            return in.readDouble();
        case kBool:
            return in.readByte() != 0;
        case kText: {
            const std::uint32_t n = in.readU32();
            return in.readText(n);
        }
        case kByteList: {
            const std::uint32_t n = in.readU32();
            const char* p = in.readBytes(n);
            return QByteArray(p, qsizetype(n));
        }
        case kIntList: {
            const std::uint32_t n = in.readU32();
            if (std::size_t(n) * 8 > in.remaining()) throw RecordFormatError(kNotEnoughBytes);
            QList<std::int64_t> list;
            list.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) list.push_back(integerFromStoredDouble(in.readDouble()));
            return list;
        }
        case kDoubleList: {
            const std::uint32_t n = in.readU32();
            if (std::size_t(n) * 8 > in.remaining()) throw RecordFormatError(kNotEnoughBytes);
            QList<double> list;
            list.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) list.push_back(in.readDouble());
            return list;
        }
        case kBoolList: {
            const std::uint32_t n = in.readU32();
            if (std::size_t(n) > in.remaining()) throw RecordFormatError(kNotEnoughBytes);
            QList<bool> list;
            list.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) list.push_back(in.readByte() != 0);
            return list;
        }
        case kTextList: {
            const std::uint32_t n = in.readU32();
            if (std::size_t(n) * 4 > in.remaining()) throw RecordFormatError(kNotEnoughBytes);
            QStringList list;
            list.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                const std::uint32_t len = in.readU32();
                list.push_back(in.readText(len));
            }
            return list;
        }
        case kAnyList: {
            const std::uint32_t n = in.readU32();
            if (std::size_t(n) > in.remaining()) throw RecordFormatError(kNotEnoughBytes);
            RecordValue::List list;
            list.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) list.push_back(readValue(in));
            return list;
        }
        case kMap: {
            const std::uint32_t n = in.readU32();
            if (std::size_t(n) * 2 > in.remaining()) throw RecordFormatError(kNotEnoughBytes);
            RecordValue::Map map;
            map.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                RecordValue key = readValue(in);
                RecordValue value = readValue(in);
                map.push_back({std::move(key), std::move(value)});
            }
            return map;
        }
        case kLinks: {
            const std::uint32_t n = in.readU32();
            const std::uint8_t nameLength = in.readByte();
            const char* name = in.readBytes(nameLength);
            RecordLinks links;
            links.boxName = QString::fromLatin1(name, nameLength);
            if (std::size_t(n) * 2 > in.remaining()) throw RecordFormatError(kNotEnoughBytes);
            links.keys.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) links.keys.push_back(readKey(in));
            return links;
        }
        case kLegacyDate: {
            StoredDateTime date;
            date.msSinceEpoch = integerFromStoredDouble(std::floor(in.readDouble()));
            date.legacyLocal = true;
            return date;
        }
        case kBigInt: {
            const std::uint8_t n = in.readByte();
            return BigIntegerText{QByteArray(in.readBytes(n), n)};
        }
        case kDate: {
            StoredDateTime date;
            date.msSinceEpoch = integerFromStoredDouble(std::floor(in.readDouble()));
            date.isUtc = in.readByte() == 1;
            return date;
        }
        default:
            break;
    }
    if (tag < kFirstRecordTag) unknownTypeId(tag);
    const TypeAdapter* adapter = registry_.byTypeId(tag - kFirstRecordTag);
    if (!adapter) unknownTypeId(tag);
    RecordReader reader(in, *this);
    return adapter->read(reader);
}

void RecordWriter::write(const RecordValue& value) { codec_.writeValue(bytes_, value); }
RecordValue RecordReader::read() { return codec_.readValue(bytes_); }

StoredDateTime StoredDateTime::fromQDateTime(const QDateTime& value) {
    StoredDateTime date;
    date.msSinceEpoch = value.toMSecsSinceEpoch();
    date.isUtc = value.timeSpec() == Qt::UTC;
    return date;
}

QDateTime StoredDateTime::toQDateTime() const {
    return isUtc ? QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC)
                 : QDateTime::fromMSecsSinceEpoch(msSinceEpoch);
}

}  // namespace torvelina::store
