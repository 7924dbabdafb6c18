#pragma once
// The sheet that lists what the library is built from: the chosen folders and files (each
// removable), the tracks hidden from the library (grouped by album, each restorable) and a
// button that clears every source after a red confirmation. It follows its providers, so a
// removal or a restore shows at once.

#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace torvelina {
class GlassBottomSheet;
}

namespace torvelina::library {

struct HiddenAlbumGroup {
    QString album;  // trimmed
    QStringList paths;
    bool operator==(const HiddenAlbumGroup&) const = default;
};
struct HiddenTrackGroups {
    QList<HiddenAlbumGroup> albums;  // in the order their first track is met
    QStringList singles;             // tracks without an album text
    int total() const;
};

// Walks the hidden map (path → album text) in its order.
HiddenTrackGroups groupHiddenTracks(const QList<std::pair<QString, QString>>& hidden);
HiddenTrackGroups groupHiddenTracks(const QMap<QString, QString>& hidden);
// The last piece of a stored path, split at slashes and backslashes.
QString hiddenTrackFileName(const QString& path);

class MusicSourcesSheet : public QWidget {
    Q_OBJECT
public:
    MusicSourcesSheet(ProviderContainer* container, GlassBottomSheet* sheet, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void rebuild();
    void confirmClearAll();

    ProviderContainer* container_;
    QPointer<GlassBottomSheet> sheet_;
    Subscription folders_;
    Subscription files_;
    Subscription hidden_;
    QWidget* body_ = nullptr;
};

// Opens the sheet over the window of `context`; completes when it closes.
QCoro::Task<> showMusicSourcesSheet(QPointer<QWidget> context, ProviderContainer* container);
// Asks first; true when the user confirmed and every source was cleared.
QCoro::Task<bool> confirmAndClearMusicSources(QPointer<QWidget> context, ProviderContainer* container);

}  // namespace torvelina::library
