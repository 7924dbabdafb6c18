#pragma once
// The one-line summary under a track list's title: how many tracks, how long they play and how
// much disk their local files take. Count and duration come at once; the size is measured off
// the UI thread, 64 files at a time, and shows once the whole list is measured. A new list
// (any change of its ids, the middle included) starts a new measurement and drops the old one.

#include "app/features/playback/domain/entities/track.h"

#include <QLabel>
#include <QList>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

class AppLocalizations;

namespace torvelina::library {

inline constexpr int kListTotalsBatch = 64;

// What identifies a list for measuring: every id, in order.
quint64 listTotalsKey(const QList<playback::Track>& tracks);
// The local files to measure: streams, stations and cloud items ("://") are left out.
QStringList listTotalsPaths(const QList<playback::Track>& tracks);
// The sizes of the batches `paths` is measured in.
QList<int> listTotalsBatches(qsizetype paths);
// "3 tracks • 1 h 1 min • 12.3 MB"; the size part only when known and above zero.
QString listTotalsText(const AppLocalizations& texts, const QList<playback::Track>& tracks,
                       std::optional<qint64> totalBytes);
// A file size in the user's language.
QString listTotalsSize(qint64 bytes);

class ListTotals : public QLabel {
    Q_OBJECT
public:
    explicit ListTotals(QWidget* parent = nullptr);
    ~ListTotals() override;

    void setTracks(QList<playback::Track> tracks);
    std::optional<qint64> totalBytes() const { return totalBytes_; }
    // Every measurement started so far (tests: a list that did not change is not measured again).
    int measurements() const { return measurements_; }

signals:
    void measured();

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    void measure();

    QList<playback::Track> tracks_;
    quint64 key_ = 0;
    bool keyed_ = false;
    std::optional<qint64> totalBytes_;
    std::shared_ptr<std::atomic<quint64>> current_ = std::make_shared<std::atomic<quint64>>(0);
    int measurements_ = 0;
};

}  // namespace torvelina::library
