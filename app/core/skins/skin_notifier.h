#pragma once
// The current, fully dressed skin: its base with the user's own accent, monochrome and
// richness applied. Every choice is stored at once and a whole new skin is published. An accent
// dragged on a picker is published at every step but written to the file at most once per
// kAccentWriteInterval (the last one always), since each write rewrites and syncs the file.

#include "app/core/skins/player_skin.h"
#include "app/core/storage/preferences_store.h"
#include "app/core/storage/shared_preferences_provider.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace torvelina {

class SkinNotifier : public Notifier<PlayerSkin> {
public:
    static constexpr std::chrono::milliseconds kAccentWriteInterval{200};

    explicit SkinNotifier(std::shared_ptr<PreferencesStore> preferences);
    ~SkinNotifier() override;

    void setSkin(const PlayerSkin& skin);
    void setStudioPreset(StudioPreset preset);
    void setAccent(const std::optional<QColor>& color);
    void setRichness(SkinRichness richness);
    void setMonochrome(bool on);

    StudioPreset studioPreset() const { return loadPreset(*preferences_); }
    SkinRichness richness() const { return loadRichness(*preferences_); }
    bool monochrome() const;
    bool hasOwnAccent() const { return ownAccent().has_value(); }
    // The accent the user gave the current skin, as stored (not greyed by monochrome).
    std::optional<QColor> ownAccent() const;
    // Writes an accent still held back now (the next start sees it).
    void writePendingAccent();

    static SkinRichness loadRichness(const PreferencesStore& preferences);
    static StudioPreset loadPreset(const PreferencesStore& preferences);

protected:
    void onDispose() override { writePendingAccent(); }

private:
    struct PendingAccent {
        QString key;
        std::optional<QColor> color;
    };

    PlayerSkin baseFor(const QString& id) const;
    PlayerSkin dressed(const PlayerSkin& skin) const;
    std::optional<QColor> ownAccentOf(const QString& skinId) const;
    // False when nothing was held back.
    bool storePendingAccent();
    std::shared_ptr<PreferencesStore> preferences_;
    std::optional<PendingAccent> pendingAccent_;
    QTimer accentWrites_;  // running: a write was made less than an interval ago
};

// The current skin; made anew when the preferences store is replaced.
extern const NotifierProvider<SkinNotifier> skinProvider;

}  // namespace torvelina
