#pragma once
// The play history: the last tracks that started playing, newest first, no id twice, and its
// stored JSON form.

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace torvelina::library {

inline constexpr qsizetype kPlayHistoryLimit = 25;

struct HistoryEntry {
    QString id;  // the track id, never empty
    QString title;
    QString artist;
    QString path;         // the track's file path
    std::int64_t at = 0;  // when it started, epoch milliseconds
    bool operator==(const HistoryEntry&) const = default;
};

// The entry first, then the older entries of other ids, at most kPlayHistoryLimit.
QList<HistoryEntry> dobavitVIstoriyu(const QList<HistoryEntry>& history, const HistoryEntry& entry);

// The stored text read back: elements without a usable id are passed over, anything else that
// is not the stored form (not JSON, a title that is no text, a time that is no number) reads as
// an empty history. At most kPlayHistoryLimit entries.
QList<HistoryEntry> historyFromJson(const std::optional<QString>& text);
QString historyToJson(const QList<HistoryEntry>& history);

}  // namespace torvelina::library
