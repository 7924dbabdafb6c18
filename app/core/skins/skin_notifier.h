#pragma once
// The current, fully dressed skin: its base with the user's own accent, monochrome and
// richness applied. Every choice is stored at once and a whole new skin is published.

#include "app/core/skins/player_skin.h"
#include "app/core/storage/preferences_store.h"
#include "app/core/storage/shared_preferences_provider.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

#include <memory>
#include <optional>

namespace torvelina {

class SkinNotifier : public Notifier<PlayerSkin> {
public:
    explicit SkinNotifier(std::shared_ptr<PreferencesStore> preferences);

    void setSkin(const PlayerSkin& skin);
    void setStudioPreset(StudioPreset preset);
    void setAccent(const std::optional<QColor>& color);
    void setRichness(SkinRichness richness);
    void setMonochrome(bool on);

    StudioPreset studioPreset() const { return loadPreset(*preferences_); }
    SkinRichness richness() const { return loadRichness(*preferences_); }
    bool monochrome() const;
    bool hasOwnAccent() const;

    static SkinRichness loadRichness(const PreferencesStore& preferences);
    static StudioPreset loadPreset(const PreferencesStore& preferences);

private:
    PlayerSkin baseFor(const QString& id) const;
    PlayerSkin dressed(const PlayerSkin& skin) const;
    std::shared_ptr<PreferencesStore> preferences_;
};

// The current skin; made anew when the preferences store is replaced.
inline const NotifierProvider<SkinNotifier> skinProvider{
    "skinProvider",
    [](Ref& ref) { return std::make_shared<SkinNotifier>(ref.watch(sharedPreferencesProvider)); }};

}  // namespace torvelina
