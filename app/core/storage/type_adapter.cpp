#include "app/core/storage/type_adapter.h"

#include <string>

namespace torvelina::store {

bool AdapterRegistry::registerAdapter(std::shared_ptr<const TypeAdapter> adapter) {
    if (!adapter) return false;
    const int id = adapter->typeId();
    if (id < 0 || id > kMaxTypeId || byId_.count(id) != 0) return false;
    inOrder_.push_back(adapter.get());
    byId_.emplace(id, std::move(adapter));
    return true;
}

const TypeAdapter* AdapterRegistry::byTypeId(int typeId) const {
    auto it = byId_.find(typeId);
    return it == byId_.end() ? nullptr : it->second.get();
}

const TypeAdapter* AdapterRegistry::forRecord(const StoredRecord& record) const {
    for (const TypeAdapter* a : inOrder_) {
        if (a->recordType() == typeid(record)) return a;
    }
    for (const TypeAdapter* a : inOrder_) {
        if (a->accepts(record)) return a;
    }
    return nullptr;
}

FieldTable FieldTable::read(RecordReader& reader, const char* recordName) {
    FieldTable table;
    table.recordName_ = recordName;
    const int count = reader.readByte();
    table.fields_.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const int index = reader.readByte();
        RecordValue value = reader.read();
        bool replaced = false;
        for (auto& field : table.fields_) {
            if (field.first == index) {  // a later pair with the same index wins
                field.second = std::move(value);
                replaced = true;
                break;
            }
        }
        if (!replaced) table.fields_.emplace_back(index, std::move(value));
    }
    return table;
}

const RecordValue* FieldTable::find(int index) const {
    for (const auto& field : fields_) {
        if (field.first == index) return &field.second;
    }
    return nullptr;
}

const RecordValue& FieldTable::at(int index) const {
    static const RecordValue kNullValue;
    const RecordValue* v = find(index);
    return v ? *v : kNullValue;
}

void FieldTable::typeError(int index, const char* expected) const {
    throw RecordFormatError(std::string(recordName_) + ": field " + std::to_string(index) + " is not " +
                            expected + ".");
}

QString FieldTable::requireText(int index) const {
    if (const QString* v = at(index).get<QString>()) return *v;
    typeError(index, "a text");
}

std::int64_t FieldTable::requireInt(int index) const {
    if (const std::int64_t* v = at(index).get<std::int64_t>()) return *v;
    typeError(index, "an integer");
}

double FieldTable::requireDouble(int index) const {
    if (const double* v = at(index).get<double>()) return *v;
    if (const std::int64_t* v = at(index).get<std::int64_t>()) return double(*v);
    typeError(index, "a number");
}

bool FieldTable::requireBool(int index) const {
    if (const bool* v = at(index).get<bool>()) return *v;
    typeError(index, "a boolean");
}

StoredDateTime FieldTable::requireDate(int index) const {
    if (const StoredDateTime* v = at(index).get<StoredDateTime>()) return *v;
    typeError(index, "a date");
}

const RecordValue& FieldTable::requireList(int index) const {
    const RecordValue& v = at(index);
    if (v.is<QStringList>() || v.is<RecordValue::List>() || v.is<QList<std::int64_t>>() ||
        v.is<QList<double>>() || v.is<QList<bool>>() || v.is<QByteArray>()) {
        return v;
    }
    typeError(index, "a list");
}

const RecordValue& FieldTable::requireMap(int index) const {
    const RecordValue& v = at(index);
    if (v.is<RecordValue::Map>()) return v;
    typeError(index, "a map");
}

std::optional<QString> FieldTable::optionalText(int index) const {
    const RecordValue& v = at(index);
    if (v.isNull()) return std::nullopt;
    if (const QString* s = v.get<QString>()) return *s;
    typeError(index, "a text or null");
}

std::optional<std::int64_t> FieldTable::optionalInt(int index) const {
    const RecordValue& v = at(index);
    if (v.isNull()) return std::nullopt;
    if (const std::int64_t* i = v.get<std::int64_t>()) return *i;
    typeError(index, "an integer or null");
}

}  // namespace torvelina::store
