#pragma once
// The sort keys of many tracks in one buffer, and the order they give. A large library sorts
// by keys made once per track; kept together, they cost no allocation each, and the sort reads
// them four units at a time, going further into a key only where the units so far are alike:
// file names and titles often share their first twenty units, so comparing whole keys would
// read those units again on every step.

#include <QStringView>

#include <cstdint>
#include <functional>
#include <vector>

namespace torvelina::library {

// Room `naturalKeyWritten` needs for a text of `units` units: a digit run of n units becomes at
// most n + 2.
constexpr qsizetype naturalKeyRoom(qsizetype units) { return units + (units + 1) / 2 * 2; }

// Writes at `out` the natural key of `text` (see `naturalKeyOf`), which is lower-cased already
// or, with `lowerAscii`, ASCII to be lower-cased on the way; returns the end of what it wrote.
char16_t* naturalKeyWritten(QStringView text, bool lowerAscii, char16_t* out);

class SortKeys {
public:
    void reserve(qsizetype keys, qsizetype units);
    void clear();

    // `naturalKeyOf` the lower-cased `text`.
    void appendNaturalKey(QStringView text);
    // `text` lower-cased.
    void appendLowered(QStringView text);

    qsizetype size() const { return qsizetype(starts_.size()) - 1; }
    QStringView operator[](qsizetype i) const {
        const std::size_t at = std::size_t(i);
        return QStringView(units_.data() + starts_[at], starts_[at + 1] - starts_[at]);
    }

    // Tells whether key `a`'s track goes before key `b`'s when their keys are equal; a strict
    // weak order. Empty: the lower index first.
    using TieLess = std::function<bool(qsizetype a, qsizetype b)>;

    // The key indices ordered by `leading` (one number per key) when given, then by the keys
    // compared plainly (code unit by code unit, a key before the longer keys it starts), then
    // by `tieLess`.
    std::vector<qsizetype> order(const std::vector<std::int64_t>* leading = nullptr,
                                 const TieLess& tieLess = {}) const;

private:
    // Room for `units` more units at the end; the key written there is ended by `endKey`.
    char16_t* room(qsizetype units);
    void endKey(const char16_t* end);

    std::vector<char16_t> units_;
    std::vector<qsizetype> starts_{0};  // key i is units_[starts_[i], starts_[i + 1])
};

}  // namespace torvelina::library
