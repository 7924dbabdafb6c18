/*
 * Wraps a shared RecordBox so callers handle T instead of tagged values. Writes go through
 * BoxValueTraits::toValue into the box, and reads come back through fromValue, which gives nothing
 * for a value of another kind. The view holds no data of its own, so several views of one box see
 * the same contents.
 */
#pragma once
// A typed view of an open record box: records of one class, or plain doubles. Values of another
// kind found in the box are passed over by the listings and read as absent by look-ups.

#include "app/core/storage/record_box.h"

#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace torvelina::store {

// Works by dynamic cast, so a record derived from T is accepted too. A null pointer can be
// converted to a value but reads back as absent.
template <class T>
struct BoxValueTraits {
    using Value = std::shared_ptr<const T>;
    static RecordValue toValue(const Value& v) { return RecordValue(RecordPtr(v)); }
    static std::optional<Value> fromValue(const RecordValue& v) {
        auto r = v.record<T>();
        if (!r) return std::nullopt;
        return r;
    }
};

// Integers are accepted as well: a stored 3 reads as 3.0. Writing always stores the double
// alternative.
template <>
struct BoxValueTraits<double> {
    using Value = double;
    static RecordValue toValue(double v) { return RecordValue(v); }
    static std::optional<double> fromValue(const RecordValue& v) {
        if (const double* d = v.get<double>()) return *d;
        if (const std::int64_t* i = v.get<std::int64_t>()) return double(*i);
        return std::nullopt;
    }
};

template <class T>
class Box {
public:
    using Traits = BoxValueTraits<T>;
    using Value = typename Traits::Value;

    // The box must not be null, as the calls below dereference it without a check.
    explicit Box(std::shared_ptr<RecordBox> box) : box_(std::move(box)) {}

    RecordBox& raw() const { return *box_; }
    const std::shared_ptr<RecordBox>& rawPointer() const { return box_; }
    const QString& name() const { return box_->name(); }

    // These four look at the raw box, without the type filter. With three entries, one of another
    // kind, length() is 3 while values() has 2, and containsKey() can be true where get() gives
    // nothing.
    std::size_t length() const { return box_->length(); }
    bool isEmpty() const { return box_->isEmpty(); }
    std::vector<BoxKey> keys() const { return box_->keys(); }
    bool containsKey(const BoxKey& key) const { return box_->containsKey(key); }

    std::vector<Value> values() const {
        std::vector<Value> out;
        for (const RecordValue& v : box_->values()) {
            if (auto typed = Traits::fromValue(v)) out.push_back(*typed);
        }
        return out;
    }
    std::optional<Value> get(const BoxKey& key) const {
        const RecordValue* v = box_->get(key);
        if (!v) return std::nullopt;
        return Traits::fromValue(*v);
    }

    Result<void> put(const BoxKey& key, const Value& value) { return box_->put(key, Traits::toValue(value)); }
    // Converts the entries first and hands them over in a single putAll, keeping their order,
    // instead of one put per entry.
    Result<void> putAll(const std::vector<std::pair<BoxKey, Value>>& entries) {
        std::vector<RecordBox::KeyedValue> raw;
        raw.reserve(entries.size());
        for (const auto& [key, value] : entries) raw.emplace_back(key, Traits::toValue(value));
        return box_->putAll(std::move(raw));
    }
    Result<void> deleteKey(const BoxKey& key) { return box_->deleteKey(key); }
    Result<void> deleteAll(const std::vector<BoxKey>& keys) { return box_->deleteAll(keys); }
    Subscription watch(std::function<void()> onChange) { return box_->watch(std::move(onChange)); }

private:
    // Shared ownership keeps the box object alive as long as the view, though it may be closed
    // meanwhile through another holder.
    std::shared_ptr<RecordBox> box_;
};

}  // namespace torvelina::store
