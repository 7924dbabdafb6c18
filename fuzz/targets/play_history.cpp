// The play history as stored in the preferences file: any text reads as a history of at most the
// limit with no empty id, and what it reads stores back to a text that reads the same.

#include "app/features/library/domain/play_history.h"
#include "fuzz/support/fuzz_inputs.h"

using namespace torvelina::library;

TORVELINA_FUZZ_TARGET(play_history) {
    const QString text = QString::fromUtf8(torvelina::fuzz::asByteArray(bytes));
    const QList<HistoryEntry> history = historyFromJson(text);
    TORVELINA_FUZZ_EXPECT(history.size() <= kPlayHistoryLimit);
    for (const HistoryEntry& entry : history) TORVELINA_FUZZ_EXPECT(!entry.id.isEmpty());
    TORVELINA_FUZZ_EXPECT(historyFromJson(historyToJson(history)) == history);
}
