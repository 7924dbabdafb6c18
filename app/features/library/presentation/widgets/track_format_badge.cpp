/*
 * Works out the short format line of a track row, draws it and caches it by file path.
 * TrackFormatBadges::of builds the text from the codec label and whatever size is known; the first
 * request for a path goes through measure, which takes a ready result or keeps a subscription in
 * pending_ until one comes. A size that lands later clears the cached text and emits changed, and
 * the next call of `of` rebuilds it.
 */
#include "app/features/library/presentation/widgets/track_format_badge.h"

#include "app/features/playback/domain/utils/track_file_name.h"
#include "app/features/playback/presentation/providers/track_format_provider.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

namespace torvelina::library {

namespace {

const QString kSeparator = QStringLiteral(" :: ");

// Stations and streams have no file to describe.
bool hasNoFile(const playback::Track& track) {
    // The "http" prefix matches https addresses as well.
    return track.filePath.isEmpty() || track.id.startsWith(QLatin1String("radio_")) ||
           track.filePath.startsWith(QLatin1String("http"));
}

}  // namespace

QString TrackFormatBadgeText::text() const {
    if (label.isEmpty()) return sizeText;
    return sizeText.isEmpty() ? label : label + kSeparator + sizeText;
}

TrackFormatBadgeText trackFormatBadgeText(const playback::Track& track, std::optional<std::int64_t> sizeBytes) {
    if (hasNoFile(track)) return {};
    TrackFormatBadgeText badge;
    // The file name alone: a row never waits for a probe.
    badge.label = playback::codecLabelForTrack(track.filePath, std::nullopt).value_or(QString());
    // Only a missing size leaves the text empty; a file of 0 bytes still gets its size formatted.
    if (sizeBytes) badge.sizeText = playback::formatFileSize(*sizeBytes);
    // DSD is tested first, so a label that both tests accept gets the DSD fill.
    if (playback::isDsdCodec(badge.label)) {
        badge.fill = CodecLabelFill::dsd;
    } else if (playback::isLosslessCodec(badge.label)) {
        badge.fill = CodecLabelFill::lossless;
    }
    return badge;
}

// Label and size are drawn separately because font and pen can differ. With the box starting at
// 100 and a label 30 wide, the size part starts at 130 and has the rest of the box as its room.
void paintTrackFormatBadge(QPainter& p, const QRectF& box, const TrackFormatBadgeText& badge, const QFont& font,
                           const QColor& textColour) {
    if (badge.isEmpty() || box.width() <= 0) return;
    p.save();
    double x = box.left();
    if (!badge.label.isEmpty()) {
        QFont labelFont = font;
        // The weight must be set before measuring: bold glyphs are wider, and both the gradient's
        // span and the start of the size text depend on that width.
        if (badge.fill != CodecLabelFill::plain) labelFont.setWeight(QFont::Bold);
        const double width = QFontMetricsF(labelFont).horizontalAdvance(badge.label);
        p.setFont(labelFont);
        if (badge.fill == CodecLabelFill::plain) {
            p.setPen(textColour);
        } else {
            // The same gradients as the player's format bar: lossless cyan to violet, DSD greens.
            QLinearGradient fill(x, 0, x + width, 0);
            const bool dsd = badge.fill == CodecLabelFill::dsd;
            fill.setColorAt(0, QColor::fromRgba(dsd ? 0xFF8CFF8A : 0xFF3DDCFF));
            fill.setColorAt(1, QColor::fromRgba(dsd ? 0xFF00D84A : 0xFFB388FF));
            // Text is painted with the pen, so the gradient goes in as the pen's brush.
            p.setPen(QPen(QBrush(fill), 1));
        }
        p.drawText(QRectF(x, box.top(), std::min(width + 1, box.right() - x), box.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, badge.label);
        x += width;
    }
    if (!badge.sizeText.isEmpty()) {
        // The separator belongs to the size part, so it takes the plain font and colour and
        // vanishes when there is no size.
        const QString rest = badge.label.isEmpty() ? badge.sizeText : kSeparator + badge.sizeText;
        const double room = box.right() - x;
        if (room > 0) {
            p.setFont(font);
            p.setPen(textColour);
            p.drawText(QRectF(x, box.top(), room, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(font).elidedText(rest, Qt::ElideRight, room));
        }
    }
    p.restore();
}

TrackFormatBadges::TrackFormatBadges(ProviderContainer* container, QObject* parent)
    : QObject(parent), container_(container) {}

TrackFormatBadges::~TrackFormatBadges() = default;

// The returned reference points into the hash, and a later call may insert a path and move its
// entries, so use it before asking for another track.
const TrackFormatBadgeText& TrackFormatBadges::of(const playback::Track& track) {
    if (hasNoFile(track)) return none_;
    Entry& entry = entries_[track.filePath];
    if (!entry.measured) measure(track.filePath, entry);
    if (!entry.text) entry.text = trackFormatBadgeText(track, entry.sizeBytes);
    return *entry.text;
}

void TrackFormatBadges::relabel() {
    for (Entry& entry : entries_) entry.text.reset();
}

void TrackFormatBadges::measure(const QString& path, Entry& entry) {
    // Set before the provider is asked and not cleared again, so a path is measured once even if
    // no size comes back.
    entry.measured = true;
    if (!container_) return;
    const auto& provider = playback::trackFileFormatProvider(path);
    // Returns false only while the value is loading. Any other state is final: a null format
    // stores no size and the badge stays with its label.
    const auto take = [this, path](const AsyncValue<playback::TrackFileFormat>& value) {
        if (value.isLoading()) return false;
        const playback::TrackFileFormat* format = value.valueOrNull();
        // Looked up by path again, because the reference held by measure may no longer be valid
        // when a late value arrives.
        Entry& e = entries_[path];
        e.sizeBytes = format ? format->sizeBytes : std::nullopt;
        e.text.reset();
        return true;
    };
    // A result that is already there needs no signal, since `of` builds the text from it within
    // the same call.
    if (take(container_->read(provider))) return;
    pending_.insert_or_assign(path, container_->listen(provider, [this, path, take](const auto& value) {
        if (!take(value)) return;
        pending_.erase(path);  // ends this very listener: the list keeps it alive until it returns
        emit changed(path);
    }));
}

}  // namespace torvelina::library
