#pragma once
// One tagged value of a box file, decoded: what a frame holds and what the field lists of the
// stored records are made of. The alternative held decides the tag it is written with.

#include "app/core/storage/box_key.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace torvelina::store {

// Base of every value of a registered record type (tags 32 and up).
class StoredRecord {
public:
    virtual ~StoredRecord() = default;
    // Lets records compare by their own fields with a defaulted `operator==`.
    bool operator==(const StoredRecord&) const = default;
};
using RecordPtr = std::shared_ptr<const StoredRecord>;

// A date as the file keeps it: whole milliseconds since the epoch and the zone flag. A date read
// from the older tag-16 form is written back in that form.
struct StoredDateTime {
    std::int64_t msSinceEpoch = 0;
    bool isUtc = false;
    bool legacyLocal = false;

    static StoredDateTime fromQDateTime(const QDateTime& value);
    QDateTime toQDateTime() const;
    bool operator==(const StoredDateTime&) const = default;
};

struct BigIntegerText {
    QByteArray decimal;  // ASCII digits, an optional leading '-'
    bool operator==(const BigIntegerText&) const = default;
};

struct RecordLinks {
    QString boxName;
    QList<BoxKey> keys;
    bool operator==(const RecordLinks&) const = default;
};

struct RecordMapEntry;

class RecordValue {
public:
    using List = std::vector<RecordValue>;
    using Map = std::vector<RecordMapEntry>;
    using Storage = std::variant<std::monostate, std::int64_t, double, bool, QString, QByteArray,
                                 QList<std::int64_t>, QList<double>, QList<bool>, QStringList, List, Map,
                                 RecordLinks, StoredDateTime, BigIntegerText, RecordPtr>;

    RecordValue() = default;
    // The conversions are defined below RecordMapEntry: building the variant needs every
    // alternative complete.
    RecordValue(std::int64_t v);                // NOLINT: values convert implicitly, as literals do
    RecordValue(int v);                         // NOLINT
    RecordValue(double v);                      // NOLINT
    RecordValue(bool v);                        // NOLINT
    RecordValue(const QString& v);              // NOLINT
    RecordValue(const char* v);                 // NOLINT
    RecordValue(const QByteArray& v);           // NOLINT
    RecordValue(const QList<std::int64_t>& v);  // NOLINT
    RecordValue(const QList<double>& v);        // NOLINT
    RecordValue(const QList<bool>& v);          // NOLINT
    RecordValue(const QStringList& v);          // NOLINT
    RecordValue(List v);                        // NOLINT
    RecordValue(Map v);                         // NOLINT
    RecordValue(RecordLinks v);                 // NOLINT
    RecordValue(StoredDateTime v);              // NOLINT
    RecordValue(BigIntegerText v);              // NOLINT
    RecordValue(RecordPtr v);                   // NOLINT
    template <class T>
    RecordValue(std::shared_ptr<const T> v);  // NOLINT
    template <class T>
    RecordValue(std::shared_ptr<T> v);  // NOLINT

    static RecordValue null();

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(v_);
    }
    template <class T>
    const T* get() const {
        return std::get_if<T>(&v_);
    }
    const Storage& storage() const { return v_; }

    // A record of exactly or derived from T, or null.
    template <class T>
    std::shared_ptr<const T> record() const {
        const RecordPtr* p = std::get_if<RecordPtr>(&v_);
        return p ? std::dynamic_pointer_cast<const T>(*p) : nullptr;
    }

private:
    Storage v_;
};

struct RecordMapEntry {
    RecordValue key;
    RecordValue value;
};

inline RecordValue::RecordValue(std::int64_t v) : v_(v) {}
inline RecordValue::RecordValue(int v) : v_(std::int64_t(v)) {}
inline RecordValue::RecordValue(double v) : v_(v) {}
inline RecordValue::RecordValue(bool v) : v_(v) {}
inline RecordValue::RecordValue(const QString& v) : v_(v) {}
inline RecordValue::RecordValue(const char* v) : v_(QString::fromUtf8(v)) {}
inline RecordValue::RecordValue(const QByteArray& v) : v_(v) {}
inline RecordValue::RecordValue(const QList<std::int64_t>& v) : v_(v) {}
inline RecordValue::RecordValue(const QList<double>& v) : v_(v) {}
inline RecordValue::RecordValue(const QList<bool>& v) : v_(v) {}
inline RecordValue::RecordValue(const QStringList& v) : v_(v) {}
inline RecordValue::RecordValue(List v) : v_(std::move(v)) {}
inline RecordValue::RecordValue(RecordLinks v) : v_(std::move(v)) {}
inline RecordValue::RecordValue(StoredDateTime v) : v_(v) {}
inline RecordValue::RecordValue(BigIntegerText v) : v_(std::move(v)) {}
inline RecordValue::RecordValue(RecordPtr v) : v_(std::move(v)) {}
inline RecordValue::RecordValue(Map v) : v_(std::move(v)) {}
template <class T>
RecordValue::RecordValue(std::shared_ptr<const T> v) : v_(RecordPtr(std::move(v))) {}
template <class T>
RecordValue::RecordValue(std::shared_ptr<T> v) : v_(RecordPtr(std::move(v))) {}
inline RecordValue RecordValue::null() { return {}; }

// Optional fields of stored records are written as null when absent.
template <class T>
RecordValue optionalValue(const std::optional<T>& value) {
    return value ? RecordValue(*value) : RecordValue();
}

}  // namespace torvelina::store
