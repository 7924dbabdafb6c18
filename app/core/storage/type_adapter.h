#pragma once
// Writers and readers of the registered record types (tags 32 and up) and the registry the
// store keeps them in. A record body is written through `RecordWriter`, which knows how to
// write nested tagged values; the application's records use the field-list layout below.

#include "app/core/storage/byte_buffer.h"
#include "app/core/storage/record_value.h"
#include "platform/base/result.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

namespace torvelina::store {

class RecordCodec;

class RecordWriter {
public:
    RecordWriter(ByteWriter& bytes, const RecordCodec& codec) : bytes_(bytes), codec_(codec) {}
    void writeByte(std::uint8_t b) { bytes_.writeByte(b); }
    Result<void> write(const RecordValue& value);

private:
    ByteWriter& bytes_;
    const RecordCodec& codec_;
};

class RecordReader {
public:
    RecordReader(ByteReader& bytes, const RecordCodec& codec) : bytes_(bytes), codec_(codec) {}
    Result<std::uint8_t> readByte() { return bytes_.readByte(); }
    Result<RecordValue> read();

private:
    ByteReader& bytes_;
    const RecordCodec& codec_;
};

class TypeAdapter {
public:
    virtual ~TypeAdapter() = default;
    virtual int typeId() const = 0;
    virtual const std::type_info& recordType() const = 0;
    virtual bool accepts(const StoredRecord& record) const = 0;
    virtual Result<void> write(RecordWriter& writer, const StoredRecord& record) const = 0;
    virtual Result<RecordPtr> read(RecordReader& reader) const = 0;
};

// The usual adapter shape: one record class T, checked with a dynamic cast.
template <class T>
class RecordTypeAdapter : public TypeAdapter {
public:
    const std::type_info& recordType() const override { return typeid(T); }
    bool accepts(const StoredRecord& record) const override {
        return dynamic_cast<const T*>(&record) != nullptr;
    }
    Result<void> write(RecordWriter& writer, const StoredRecord& record) const override {
        return writeRecord(writer, static_cast<const T&>(record));
    }
    Result<RecordPtr> read(RecordReader& reader) const override {
        TORVELINA_TRY_ASSIGN(std::shared_ptr<const T> record, readRecord(reader));
        return RecordPtr(std::move(record));
    }

protected:
    virtual Result<void> writeRecord(RecordWriter& writer, const T& record) const = 0;
    virtual Result<std::shared_ptr<const T>> readRecord(RecordReader& reader) const = 0;
};

class AdapterRegistry {
public:
    static constexpr int kMaxTypeId = 223;

    // False when the id is taken already (the existing adapter stays) or out of range.
    bool registerAdapter(std::shared_ptr<const TypeAdapter> adapter);
    bool isRegistered(int typeId) const { return byId_.count(typeId) != 0; }
    const TypeAdapter* byTypeId(int typeId) const;
    const TypeAdapter* forRecord(const StoredRecord& record) const;

private:
    std::map<int, std::shared_ptr<const TypeAdapter>> byId_;
    std::vector<const TypeAdapter*> inOrder_;
};

// Field-list layout: one byte with the number of fields, then per field its index byte and its
// tagged value.
class FieldListWriter {
public:
    FieldListWriter(RecordWriter& writer, int fieldCount) : writer_(writer) {
        writer_.writeByte(std::uint8_t(fieldCount));
    }
    Result<void> field(int index, const RecordValue& value) {
        writer_.writeByte(std::uint8_t(index));
        return writer_.write(value);
    }

private:
    RecordWriter& writer_;
};

// The index-to-value table of one record read back; an index that was not written reads as
// null. The typed accessors fail the read with a type error naming the record and the field.
class FieldTable {
public:
    static Result<FieldTable> read(RecordReader& reader, const char* recordName);

    const RecordValue& at(int index) const;
    bool has(int index) const { return find(index) != nullptr; }

    Result<QString> requireText(int index) const;
    Result<std::int64_t> requireInt(int index) const;
    Result<double> requireDouble(int index) const;
    Result<bool> requireBool(int index) const;
    Result<StoredDateTime> requireDate(int index) const;
    // The field itself (never null on success) when it holds any list form, or a map.
    Result<const RecordValue*> requireList(int index) const;
    Result<const RecordValue*> requireMap(int index) const;
    Result<std::optional<QString>> optionalText(int index) const;
    Result<std::optional<std::int64_t>> optionalInt(int index) const;

    Error typeError(int index, const char* expected) const;
    // Every field as read, for a record kept as it was when its fields are not what it expects.
    const std::vector<std::pair<int, RecordValue>>& fields() const { return fields_; }

private:
    const RecordValue* find(int index) const;

    // Records hold a dozen fields at most: a flat list beats a tree when 50,000 of them load.
    std::vector<std::pair<int, RecordValue>> fields_;
    const char* recordName_ = "";
};

}  // namespace torvelina::store
