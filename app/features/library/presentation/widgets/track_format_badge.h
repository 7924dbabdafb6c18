#pragma once
// The format line under a track row's artist: the codec label of the file name's extension
// ("FLAC", drawn with a cyan-to-violet gradient; DSD formats green) and the file's size
// ("FLAC :: 24.1 MB"). Stations, streams and files that tell nothing show no line. Badges are
// learned once per path and kept, so painting a row never touches the disk: the size is read
// through `trackFileFormatProvider` the first time a row asks, and the rows repaint when it lands.

#include "app/features/playback/domain/entities/track.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>

class QPainter;
class QRectF;

namespace torvelina::library {

// How the codec label is filled: plain text, or bold with the lossless or the DSD gradient.
enum class CodecLabelFill { plain, lossless, dsd };

struct TrackFormatBadgeText {
    QString label;     // empty: no codec label
    QString sizeText;  // empty: no size
    CodecLabelFill fill = CodecLabelFill::plain;

    bool isEmpty() const { return label.isEmpty() && sizeText.isEmpty(); }
    // The line as read: "FLAC :: 24.1 MB", "FLAC", "24.1 MB" or empty.
    QString text() const;
    bool operator==(const TrackFormatBadgeText&) const = default;
};

// What the badge of `track` shows once its file measured `sizeBytes` (none: no size known).
TrackFormatBadgeText trackFormatBadgeText(const playback::Track& track, std::optional<std::int64_t> sizeBytes);

// Draws `badge` in one line from the left of `box`, the size text elided to what is left.
void paintTrackFormatBadge(QPainter& painter, const QRectF& box, const TrackFormatBadgeText& badge, const QFont& font,
                           const QColor& textColour);

// The badges of one list's rows, per path. Without a container only codec labels are shown.
class TrackFormatBadges : public QObject {
    Q_OBJECT
public:
    explicit TrackFormatBadges(ProviderContainer* container, QObject* parent = nullptr);
    ~TrackFormatBadges() override;

    // The badge of `track`: at once from the cache; the first call for a path starts reading its size.
    const TrackFormatBadgeText& of(const playback::Track& track);
    // Size texts follow the language: drops the texts, keeps the sizes.
    void relabel();

signals:
    // A size arrived: the rows showing `path` need a repaint.
    void changed(const QString& path);

private:
    struct Entry {
        std::optional<std::int64_t> sizeBytes;
        bool measured = false;
        std::optional<TrackFormatBadgeText> text;
    };
    void measure(const QString& path, Entry& entry);

    ProviderContainer* container_;
    QHash<QString, Entry> entries_;
    std::map<QString, Subscription> pending_;
    TrackFormatBadgeText none_;
};

}  // namespace torvelina::library
