#pragma once
// The key of one record in a box: an unsigned 32-bit integer or a text. Integer keys sort first,
// ascending, then text keys by UTF-16 code units; every listing of a box follows this order.

#include <QHashFunctions>
#include <QString>

#include <cstdint>

namespace torvelina::store {

class BoxKey {
public:
    BoxKey() = default;
    BoxKey(const QString& text) : text_(text), isText_(true) {}    // NOLINT: keys are mostly texts
    BoxKey(const char* text) : BoxKey(QString::fromUtf8(text)) {}  // NOLINT
    static BoxKey fromInt(std::uint32_t value) {
        BoxKey key;
        key.int_ = value;
        key.isText_ = false;
        return key;
    }

    bool isText() const { return isText_; }
    std::uint32_t intValue() const { return int_; }
    const QString& text() const { return text_; }

    bool operator==(const BoxKey& other) const {
        return isText_ == other.isText_ && (isText_ ? text_ == other.text_ : int_ == other.int_);
    }
    bool operator<(const BoxKey& other) const {
        if (isText_ != other.isText_) return !isText_;
        return isText_ ? text_ < other.text_ : int_ < other.int_;
    }

private:
    QString text_;
    std::uint32_t int_ = 0;
    bool isText_ = false;
};

inline size_t qHash(const BoxKey& key, size_t seed = 0) {
    return key.isText() ? ::qHash(key.text(), seed) : ::qHash(key.intValue(), seed ^ 0x9e3779b9U);
}

}  // namespace torvelina::store
