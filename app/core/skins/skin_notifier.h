#pragma once
// The current, fully dressed skin: its base with the user's own accent, monochrome and
// richness applied. Every choice is stored at once and a whole new skin is published.

#include "app/core/skins/player_skin.h"
#include "app/core/storage/preferences_store.h"

#include <QObject>

#include <memory>
#include <optional>

namespace torvelina {

class SkinNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kSkinIdKey = "player_skin_id";
    static constexpr const char* kAccentKeyPrefix = "player_skin_accent_";
    static constexpr const char* kMonochromeKey = "player_skin_monochrome";
    static constexpr const char* kRichnessKey = "player_skin_richness";
    static constexpr const char* kStudioPresetKey = "player_studio_preset";

    explicit SkinNotifier(std::shared_ptr<PreferencesStore> preferences, QObject* parent = nullptr);

    const PlayerSkin& state() const { return state_; }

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

signals:
    void stateChanged(const torvelina::PlayerSkin& skin);

private:
    PlayerSkin baseFor(const QString& id) const;
    PlayerSkin dressed(const PlayerSkin& skin) const;
    void publish(PlayerSkin skin);

    std::shared_ptr<PreferencesStore> preferences_;
    PlayerSkin state_;
};

}  // namespace torvelina
