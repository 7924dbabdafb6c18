#include "app/features/library/domain/sort_keys.h"

#include <QString>

#include <algorithm>

namespace torvelina::library {
namespace {

constexpr qsizetype kChunkUnits = 4;
// Ranges this small are sorted by whole keys at once.
constexpr std::ptrdiff_t kSmallRange = 16;

bool isKeyDigit(char16_t u) { return u >= u'0' && u <= u'9'; }

bool isAsciiText(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// The units of `key` from `depth` on, four of them packed with the first highest, short keys
// padded with zeros: two keys alike before `depth` whose chunks differ compare as their chunks do.
std::uint64_t chunkAt(QStringView key, qsizetype depth) {
    std::uint64_t chunk = 0;
    for (qsizetype i = depth; i < depth + kChunkUnits; ++i)
        chunk = (chunk << 16) | (i < key.size() ? key[i].unicode() : 0u);
    return chunk;
}

struct KeyItem {
    std::uint64_t chunk = 0;
    qsizetype index = 0;
};

bool chunkLess(const KeyItem& a, const KeyItem& b) { return a.chunk < b.chunk; }

}  // namespace

char16_t* naturalKeyWritten(QStringView text, bool lowerAscii, char16_t* out) {
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t u = text[i].unicode();
        if (!isKeyDigit(u)) {
            *out++ = lowerAscii && u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && isKeyDigit(text[end].unicode())) ++end;
        qsizetype from = i;
        while (end - from > 1 && text[from] == u'0') ++from;
        // Any digit compares alike with a non-digit, so '0' stands for the run; its length then
        // orders runs of different size, its digits runs of the same size.
        *out++ = u'0';
        *out++ = char16_t(std::min<qsizetype>(end - from, 0xFFFF));
        for (qsizetype d = from; d < end; ++d) *out++ = text[d].unicode();
        i = end;
    }
    return out;
}

void SortKeys::reserve(qsizetype keys, qsizetype units) {
    starts_.reserve(std::size_t(keys) + 1);
    units_.reserve(std::size_t(units));
}

void SortKeys::clear() {
    units_.clear();
    starts_.assign(1, 0);
}

char16_t* SortKeys::room(qsizetype units) {
    const std::size_t at = units_.size();
    units_.resize(at + std::size_t(units));
    return units_.data() + at;
}

void SortKeys::endKey(const char16_t* end) {
    units_.resize(std::size_t(end - units_.data()));
    starts_.push_back(qsizetype(units_.size()));
}

void SortKeys::appendNaturalKey(QStringView text) {
    if (isAsciiText(text)) {
        endKey(naturalKeyWritten(text, true, room(naturalKeyRoom(text.size()))));
        return;
    }
    const QString lower = text.toString().toLower();
    endKey(naturalKeyWritten(lower, false, room(naturalKeyRoom(lower.size()))));
}

void SortKeys::appendLowered(QStringView text) {
    if (!isAsciiText(text)) {
        const QString lower = text.toString().toLower();
        endKey(std::copy(lower.utf16(), lower.utf16() + lower.size(), room(lower.size())));
        return;
    }
    char16_t* out = room(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        *out++ = u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
    }
    endKey(out);
}

std::vector<qsizetype> SortKeys::order(const std::vector<std::int64_t>* leading,
                                       const TieLess& tieLess) const {
    const qsizetype n = size();
    std::vector<KeyItem> items(static_cast<std::size_t>(n));
    for (qsizetype i = 0; i < n; ++i) items[std::size_t(i)].index = i;
    const auto tieBefore = [&tieLess](qsizetype a, qsizetype b) { return tieLess ? tieLess(a, b) : a < b; };
    // Keys alike before `depth` compared from there on whole, then the tie-break.
    const auto sortWhole = [&](KeyItem* from, KeyItem* to, qsizetype depth) {
        std::sort(from, to, [&](const KeyItem& a, const KeyItem& b) {
            const int c = (*this)[a.index].sliced(depth).compare((*this)[b.index].sliced(depth));
            return c != 0 ? c < 0 : tieBefore(a.index, b.index);
        });
    };

    // Ranges still to sort, their keys alike in the units before `depth`.
    struct Range {
        KeyItem* from;
        KeyItem* to;
        qsizetype depth;
    };
    std::vector<Range> pending;
    KeyItem* const begin = items.data();
    KeyItem* const end = begin + n;
    if (leading) {
        // Flipping the sign bit orders the numbers as unsigned ones.
        for (KeyItem& item : items)
            item.chunk = std::uint64_t((*leading)[std::size_t(item.index)]) ^ (std::uint64_t(1) << 63);
        std::sort(begin, end, chunkLess);
        for (KeyItem* run = begin; run != end;) {
            KeyItem* runEnd =
                std::find_if(run, end, [run](const KeyItem& item) { return item.chunk != run->chunk; });
            if (runEnd - run > 1) pending.push_back({run, runEnd, 0});
            run = runEnd;
        }
    } else {
        pending.push_back({begin, end, 0});
    }

    while (!pending.empty()) {
        const Range range = pending.back();
        pending.pop_back();
        if (range.to - range.from <= kSmallRange) {
            sortWhole(range.from, range.to, range.depth);
            continue;
        }
        bool alike = true;
        for (KeyItem* item = range.from; item != range.to; ++item) {
            item->chunk = chunkAt((*this)[item->index], range.depth);
            alike = alike && item->chunk == range.from->chunk;
        }
        if (!alike) std::sort(range.from, range.to, chunkLess);
        for (KeyItem* run = range.from; run != range.to;) {
            KeyItem* runEnd =
                std::find_if(run, range.to, [run](const KeyItem& item) { return item.chunk != run->chunk; });
            if (runEnd - run > 1) {
                // A key ending within the chunk starts every longer key of the run, so goes first;
                // such keys differ at most by trailing zero units and compare whole.
                const qsizetype next = range.depth + kChunkUnits;
                KeyItem* longer = std::partition(
                    run, runEnd, [&](const KeyItem& item) { return (*this)[item.index].size() <= next; });
                if (longer - run > 1) sortWhole(run, longer, range.depth);
                if (runEnd - longer > 1) pending.push_back({longer, runEnd, next});
            }
            run = runEnd;
        }
    }

    std::vector<qsizetype> order(static_cast<std::size_t>(n));
    for (qsizetype i = 0; i < n; ++i) order[std::size_t(i)] = items[std::size_t(i)].index;
    return order;
}

}  // namespace torvelina::library
