/*
 * Shows a list's track count and play time at once and adds its size on disk when background
 * threads have summed it. setTracks compares a key made from the ids and starts measure only when
 * that key changes, while refresh rewrites the line from whatever is known so far. The label and
 * its workers share one atomic slot holding the number of the wanted run; a run that no longer
 * finds its number there gives up, and its result is dropped.
 */
#include "app/features/library/presentation/widgets/list_totals.h"

#include "app/l10n/app_localizations.h"

#include <QEvent>
#include <QFileInfo>
#include <QFuture>
#include <QLocale>
#include <QPointer>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace torvelina::library {

// Covers the ids and their order only. A list with the same ids but other paths or durations gets
// the same key, so its size isn't measured again.
quint64 listTotalsKey(const QList<playback::Track>& tracks) {
    // FNV-1a over the ids and their lengths, so ["ab","c"] and ["a","bc"] differ.
    quint64 hash = 1469598103934665603ULL;
    const auto mix = [&hash](quint64 value) {
        hash ^= value;
        hash *= 1099511628211ULL;
    };
    mix(quint64(tracks.size()));
    for (const playback::Track& t : tracks) {
        mix(quint64(t.id.size()));
        for (const QChar c : t.id) mix(c.unicode());
    }
    return hash;
}

QStringList listTotalsPaths(const QList<playback::Track>& tracks) {
    QStringList paths;
    for (const playback::Track& t : tracks) {
        if (!t.filePath.isEmpty() && !t.filePath.contains(QLatin1String("://"))) paths << t.filePath;
    }
    return paths;
}

// For 150 paths this gives 64, 64 and 22; for none, an empty list. measure cuts its slices to the
// same sizes.
QList<int> listTotalsBatches(qsizetype paths) {
    QList<int> sizes;
    for (qsizetype left = paths; left > 0; left -= kListTotalsBatch) sizes << int(std::min<qsizetype>(left, kListTotalsBatch));
    return sizes;
}

// The traditional format counts in steps of 1024 under the names kB, MB and so on, here with one
// decimal.
QString listTotalsSize(qint64 bytes) { return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat); }

// 3675 seconds leave 75 after the full hour, giving 1 h 1 min. A total of zero drops the duration
// part, while 45 seconds still show as 0 minutes.
QString listTotalsText(const AppLocalizations& t, const QList<playback::Track>& tracks, std::optional<qint64> totalBytes) {
    QStringList parts{t.tracksCountPlain(tracks.size())};
    qint64 seconds = 0;
    for (const playback::Track& track : tracks) seconds += track.durationInSeconds;
    if (seconds > 0) {
        const qint64 hours = seconds / 3600;
        const qint64 minutes = (seconds % 3600) / 60;
        parts << (hours == 0 ? t.minutesShort(minutes) : t.durationHoursMinutes(hours, minutes));
    }
    if (totalBytes && *totalBytes > 0) parts << listTotalsSize(*totalBytes);
    return parts.join(QStringLiteral(" • "));
}

ListTotals::ListTotals(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("listTotals"));
    setAlignment(Qt::AlignCenter);
    refresh();
}

// Run numbers start at 1, so 0 matches none of them. The slot is held by a shared pointer, so a
// worker can still read it after the label is gone.
ListTotals::~ListTotals() {
    // A measurement still running sees that nobody waits for it and stops at its next batch.
    current_->store(0);
}

void ListTotals::setTracks(QList<playback::Track> tracks) {
    tracks_ = std::move(tracks);
    const quint64 key = listTotalsKey(tracks_);
    // keyed_ marks the first call, which has no earlier key to compare with. The old size is
    // cleared before measuring, so it never shows beside the new list.
    if (!keyed_ || key != key_) {
        keyed_ = true;
        key_ = key;
        totalBytes_.reset();
        measure();
    }
    refresh();
}

void ListTotals::refresh() {
    const QString text = listTotalsText(AppLocalizations::of(this), tracks_, totalBytes_);
    // The floor of 40 pixels leaves some room for text before the label has a real width; the
    // tooltip keeps the full line.
    setText(fontMetrics().elidedText(text, Qt::ElideRight, std::max(width(), 40)));
    setToolTip(text);
}

bool ListTotals::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::Resize) refresh();
    return QLabel::event(event);
}

void ListTotals::measure() {
    ++measurements_;
    const QStringList paths = listTotalsPaths(tracks_);
    // A run is known by a number of its own; a newer run, or the label's end, changes the slot.
    static std::atomic<quint64> runs{0};
    const quint64 run = ++runs;
    // Stored before the check for an empty list, so that a list without local files still cancels
    // the run before it.
    current_->store(run);
    if (paths.isEmpty()) return;
    // The worker captures copies and the shared slot but not `this`, as the label may be destroyed
    // meanwhile.
    QtConcurrent::run([paths, run, current = current_]() -> std::optional<qint64> {
        qint64 sum = 0;
        for (qsizetype from = 0; from < paths.size(); from += kListTotalsBatch) {
            const QStringList batch = paths.mid(from, kListTotalsBatch);
            // Spreads one batch over the thread pool and waits for it. A path that is not a file
            // counts as 0 bytes.
            const QList<qint64> sizes = QtConcurrent::blockingMapped(batch, [](const QString& path) {
                const QFileInfo info(path);
                return info.isFile() ? info.size() : qint64(0);
            });
            for (const qint64 size : sizes) sum += size;
            // Checked once per batch, so an outdated run does at most the batch in hand.
            if (current->load() != run) return std::nullopt;
        }
        return sum;
    }).then(this, [this, run](std::optional<qint64> sum) {
        // Runs on the label's thread. The slot is compared again because a new list may have
        // arrived after the worker's last check.
        if (!sum || current_->load() != run) return;
        totalBytes_ = *sum;
        refresh();
        emit measured();
    });
}

}  // namespace torvelina::library
