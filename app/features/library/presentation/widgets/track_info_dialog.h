#pragma once
// The information about one track: title, artist, album, duration, genre and year when known,
// the path (a click copies it) and, once read off the UI thread, the file's size and date. A
// stalled network mount delays only those two rows, never the window.

#include "app/features/library/presentation/utils/track_info_texts.h"
#include "app/shared/widgets/dimmed_panel_entry.h"

class QVBoxLayout;

namespace torvelina::library {

class TrackInfoDialog : public DimmedPanelEntry {
    Q_OBJECT
public:
    TrackInfoDialog(playback::Track track, QWidget* parent);

    // Opens it over the window of `context`.
    static TrackInfoDialog* open(QWidget* context, const playback::Track& track);
    void setFileFacts(const std::optional<FileFacts>& facts);
    void dismiss() override;
    QStringList rowLabels() const;

signals:
    void pathCopied();

private:
    void rebuildRows();
    void copyPath();

    playback::Track track_;
    std::optional<FileFacts> facts_;
    QWidget* rows_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
};

}  // namespace torvelina::library
