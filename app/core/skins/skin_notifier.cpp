#include "app/core/skins/skin_notifier.h"

#include "app/core/storage/preference_keys.h"

namespace torvelina {

namespace {

QString accentKey(const QString& skinId) { return prefs::playerSkinAccentPrefix.key(skinId); }

}  // namespace

namespace {

// The stored skin id, or the default skin's.
QString storedId(const PreferencesStore& preferences) {
    return preferences.getString(prefs::playerSkinId.key()).value_or(QStringLiteral("torvelina"));
}

}  // namespace

SkinNotifier::SkinNotifier(std::shared_ptr<PreferencesStore> preferences)
    : Notifier<PlayerSkin>(PlayerSkin()), preferences_(std::move(preferences)) {
    setState(dressed(baseFor(storedId(*preferences_))));
}

SkinRichness SkinNotifier::loadRichness(const PreferencesStore& preferences) {
    return skinRichnessFromName(preferences.getString(prefs::playerSkinRichness.key()));
}

StudioPreset SkinNotifier::loadPreset(const PreferencesStore& preferences) {
    return studioPresetFromName(preferences.getString(prefs::playerStudioPreset.key()));
}

bool SkinNotifier::monochrome() const {
    return preferences_->getBool(prefs::playerSkinMonochrome.key()).value_or(false);
}

bool SkinNotifier::hasOwnAccent() const { return preferences_->getInt(accentKey(state().id)).has_value(); }

PlayerSkin SkinNotifier::baseFor(const QString& id) const {
    if (id == QLatin1String("bench")) return PlayerSkin::studioFor(StudioPreset::bench);
    if (id == QLatin1String("console")) return PlayerSkin::studioFor(StudioPreset::console);
    if (id == QLatin1String("studio")) return PlayerSkin::studioFor(studioPreset());
    return PlayerSkin::byId(id);
}

PlayerSkin SkinNotifier::dressed(const PlayerSkin& skin) const {
    PlayerSkin out = skin;
    const auto stored = preferences_->getInt(accentKey(skin.id));
    // A 32-bit colour, written signed or unsigned; anything wider is not a colour.
    if (stored && *stored >= -(std::int64_t(1) << 31) && *stored < (std::int64_t(1) << 32)) {
        const QRgb argb = QRgb(quint32(*stored & 0xFFFFFFFF));
        out = out.withAccent(QColor::fromRgba(argb));
    }
    if (monochrome()) out = out.withoutColor();
    if (out.id == QLatin1String("studio")) out = out.withRichness(richness());
    return out;
}

void SkinNotifier::setSkin(const PlayerSkin& skin) {
    setState(dressed(baseFor(skin.id)));
    preferences_->setString(prefs::playerSkinId.key(), skin.id);
}

void SkinNotifier::setStudioPreset(StudioPreset preset) {
    preferences_->setString(prefs::playerStudioPreset.key(), studioPresetName(preset));
    preferences_->setString(prefs::playerSkinId.key(), QStringLiteral("studio"));
    setState(dressed(PlayerSkin::studioFor(preset)));
}

void SkinNotifier::setAccent(const std::optional<QColor>& color) {
    const QString k = accentKey(state().id);
    if (color)
        preferences_->setInt(k, std::int64_t(quint32(color->rgba())));
    else
        preferences_->remove(k);
    setState(dressed(baseFor(state().id)));
}

void SkinNotifier::setRichness(SkinRichness richness) {
    preferences_->setString(prefs::playerSkinRichness.key(), skinRichnessName(richness));
    setState(dressed(baseFor(state().id)));
}

void SkinNotifier::setMonochrome(bool on) {
    preferences_->setBool(prefs::playerSkinMonochrome.key(), on);
    setState(dressed(baseFor(state().id)));
}

}  // namespace torvelina
