/*
 * Keeps the record adapters, found by type id or by a record's dynamic type, and turns a stored
 * field list into a table with checked access. An adapter's read can build a FieldTable from its
 * reader and then pull out each field by index. Failures travel back as Result errors instead of
 * exceptions, and the first one ends the read.
 */
#include "app/core/storage/type_adapter.h"

#include <string>

namespace torvelina::store {

bool AdapterRegistry::registerAdapter(std::shared_ptr<const TypeAdapter> adapter) {
    if (!adapter) return false;
    const int id = adapter->typeId();
    // Ids run from 0 to 223, so with record tags starting at 32 the highest tag is 255 and still
    // fits one byte.
    if (id < 0 || id > kMaxTypeId || byId_.count(id) != 0) return false;
    // The raw pointer must be taken before the next line moves the adapter away. byId_ owns the
    // adapter and nothing is ever removed from it, so the pointer stays valid as long as the
    // registry.
    inOrder_.push_back(adapter.get());
    byId_.emplace(id, std::move(adapter));
    return true;
}

const TypeAdapter* AdapterRegistry::byTypeId(int typeId) const {
    auto it = byId_.find(typeId);
    return it == byId_.end() ? nullptr : it->second.get();
}

const TypeAdapter* AdapterRegistry::forRecord(const StoredRecord& record) const {
    // Exact types go first over the whole list. Otherwise an adapter for a base class, registered
    // earlier, would accept a derived record that has an adapter of its own.
    for (const TypeAdapter* a : inOrder_) {
        if (a->recordType() == typeid(record)) return a;
    }
    // Without an exact match the earliest registered adapter that accepts the record is used, so
    // registration order matters here.
    for (const TypeAdapter* a : inOrder_) {
        if (a->accepts(record)) return a;
    }
    return nullptr;
}

Result<FieldTable> FieldTable::read(RecordReader& reader, const char* recordName) {
    FieldTable table;
    table.recordName_ = recordName;
    TORVELINA_TRY_ASSIGN(const int count, reader.readByte());
    // The count comes from a single byte, so at most 255 entries are reserved even for damaged
    // input. A count of 0 gives an empty table, in which each index reads as null.
    table.fields_.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        TORVELINA_TRY_ASSIGN(const int index, reader.readByte());
        // Taken straight out of the result: a dozen fields for each of many records.
        Result<RecordValue> value = reader.read();
        if (!value) return value.error();
        bool replaced = false;
        for (auto& field : table.fields_) {
            if (field.first == index) {  // a later pair with the same index wins
                field.second = std::move(value).value();
                replaced = true;
                break;
            }
        }
        if (!replaced) table.fields_.emplace_back(index, std::move(value).value());
    }
    return table;
}

const RecordValue* FieldTable::find(int index) const {
    for (const auto& field : fields_) {
        if (field.first == index) return &field.second;
    }
    return nullptr;
}

// Absent and stored null look the same here; has() tells them apart. The reference points into the
// table or to the shared null value, so a field's reference must not outlive the table.
const RecordValue& FieldTable::at(int index) const {
    static const RecordValue kNullValue;
    const RecordValue* v = find(index);
    return v ? *v : kNullValue;
}

// For a record name "Song" and index 3 with "a text" expected, this gives "Song: field 3 is not a
// text."
Error FieldTable::typeError(int index, const char* expected) const {
    return Error{std::string(recordName_) + ": field " + std::to_string(index) + " is not " + expected + "."};
}

Result<QString> FieldTable::requireText(int index) const {
    if (const QString* v = at(index).get<QString>()) return *v;
    return typeError(index, "a text");
}

Result<std::int64_t> FieldTable::requireInt(int index) const {
    if (const std::int64_t* v = at(index).get<std::int64_t>()) return *v;
    return typeError(index, "an integer");
}

Result<double> FieldTable::requireDouble(int index) const {
    if (const double* v = at(index).get<double>()) return *v;
    // A stored integer 5 reads as 5.0; beyond 2^53 the conversion may round. requireInt has no
    // such leniency and refuses a double.
    if (const std::int64_t* v = at(index).get<std::int64_t>()) return double(*v);
    return typeError(index, "a number");
}

Result<bool> FieldTable::requireBool(int index) const {
    if (const bool* v = at(index).get<bool>()) return *v;
    return typeError(index, "a boolean");
}

Result<StoredDateTime> FieldTable::requireDate(int index) const {
    if (const StoredDateTime* v = at(index).get<StoredDateTime>()) return *v;
    return typeError(index, "a date");
}

// The pointer leads into this table, so the table has to stay alive while the list is in use.
Result<const RecordValue*> FieldTable::requireList(int index) const {
    const RecordValue& v = at(index);
    if (v.is<QStringList>() || v.is<RecordValue::List>() || v.is<QList<std::int64_t>>() ||
        v.is<QList<double>>() || v.is<QList<bool>>() || v.is<QByteArray>()) {
        return &v;
    }
    return typeError(index, "a list");
}

Result<const RecordValue*> FieldTable::requireMap(int index) const {
    const RecordValue& v = at(index);
    if (v.is<RecordValue::Map>()) return &v;
    return typeError(index, "a map");
}

Result<std::optional<QString>> FieldTable::optionalText(int index) const {
    const RecordValue& v = at(index);
    // Null or absent is a success with an empty optional; a value of another type is still an
    // error.
    if (v.isNull()) return std::optional<QString>();
    if (const QString* s = v.get<QString>()) return std::optional<QString>(*s);
    return typeError(index, "a text or null");
}

Result<std::optional<std::int64_t>> FieldTable::optionalInt(int index) const {
    const RecordValue& v = at(index);
    if (v.isNull()) return std::optional<std::int64_t>();
    if (const std::int64_t* i = v.get<std::int64_t>()) return std::optional<std::int64_t>(*i);
    return typeError(index, "an integer or null");
}

}  // namespace torvelina::store
