/*
 * Holds the current skin and rebuilds it from the stored choices at each change: a plain base is
 * picked by id, dressed with accent, monochrome and richness, and published. Starting from a fresh
 * base keeps each choice reversible. Accent writes alone are held back, by a pending value and a
 * single-shot timer, and lookups read the pending value before the store so that the published
 * skin does not lag behind the picker.
 */
#include "app/core/skins/skin_notifier.h"

#include "app/core/storage/preference_keys.h"

#include <utility>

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
    accentWrites_.setSingleShot(true);
    accentWrites_.setInterval(kAccentWriteInterval);
    // A write from here starts the timer again, which spaces out the writes of a long drag; with
    // nothing pending the timer stays idle.
    accentWrites_.callOnTimeout([this] {
        if (pendingAccent_) writePendingAccent();
    });
    setState(dressed(baseFor(storedId(*preferences_))));
}

SkinNotifier::~SkinNotifier() { storePendingAccent(); }

SkinRichness SkinNotifier::loadRichness(const PreferencesStore& preferences) {
    return skinRichnessFromName(preferences.getString(prefs::playerSkinRichness.key()));
}

StudioPreset SkinNotifier::loadPreset(const PreferencesStore& preferences) {
    return studioPresetFromName(preferences.getString(prefs::playerStudioPreset.key()));
}

bool SkinNotifier::monochrome() const {
    return preferences_->getBool(prefs::playerSkinMonochrome.key()).value_or(false);
}

std::optional<QColor> SkinNotifier::ownAccent() const { return ownAccentOf(state().id); }

std::optional<QColor> SkinNotifier::ownAccentOf(const QString& skinId) const {
    const QString key = accentKey(skinId);
    // A pending entry without a colour means the accent was just removed, so it must win over the
    // value still in the store.
    if (pendingAccent_ && pendingAccent_->key == key) return pendingAccent_->color;
    const auto stored = preferences_->getInt(key);
    // A 32-bit colour, written signed or unsigned; anything wider is not a colour.
    if (!stored || *stored < -(std::int64_t(1) << 31) || *stored >= (std::int64_t(1) << 32))
        return std::nullopt;
    // The mask makes both stored forms equal: -1 and 4294967295 each give 0xFFFFFFFF, opaque
    // white.
    return QColor::fromRgba(QRgb(quint32(*stored & 0xFFFFFFFF)));
}

void SkinNotifier::writePendingAccent() {
    if (!storePendingAccent()) return;
    accentWrites_.start();
}

bool SkinNotifier::storePendingAccent() {
    if (!pendingAccent_) return false;
    // The pending entry is cleared as it is taken, so no later call writes it a second time.
    const PendingAccent pending = *std::exchange(pendingAccent_, std::nullopt);
    if (pending.color)
        preferences_->setInt(pending.key, std::int64_t(quint32(pending.color->rgba())));
    else
        preferences_->remove(pending.key);
    return true;
}

// The two base ids also lead to the studio skin, on the preset they name and not the stored one.
PlayerSkin SkinNotifier::baseFor(const QString& id) const {
    if (id == QLatin1String("bench")) return PlayerSkin::studioFor(StudioPreset::bench);
    if (id == QLatin1String("console")) return PlayerSkin::studioFor(StudioPreset::console);
    if (id == QLatin1String("studio")) return PlayerSkin::studioFor(studioPreset());
    return PlayerSkin::byId(id);
}

// The order matters: monochrome comes after the user's accent and replaces it with grey, while the
// stored accent stays and returns when monochrome is switched off. Richness applies to the studio
// skin alone.
PlayerSkin SkinNotifier::dressed(const PlayerSkin& skin) const {
    PlayerSkin out = skin;
    if (const auto own = ownAccentOf(skin.id)) out = out.withAccent(*own);
    if (monochrome()) out = out.withoutColor();
    if (out.id == QLatin1String("studio")) out = out.withRichness(richness());
    return out;
}

// Just the id of the argument is used; an accent or richness already applied to it is dropped and
// worked out again.
void SkinNotifier::setSkin(const PlayerSkin& skin) {
    setState(dressed(baseFor(skin.id)));
    preferences_->setString(prefs::playerSkinId.key(), skin.id);
}

void SkinNotifier::setStudioPreset(StudioPreset preset) {
    preferences_->setString(prefs::playerStudioPreset.key(), studioPresetName(preset));
    preferences_->setString(prefs::playerSkinId.key(), QStringLiteral("studio"));
    setState(dressed(PlayerSkin::studioFor(preset)));
}

// Changes at 0, 50 and 120 ms publish three skins but write twice: the first at once, the third
// when the timer ends at 200 ms.
void SkinNotifier::setAccent(const std::optional<QColor>& color) {
    const QString key = accentKey(state().id);
    // An accent held back for another skin is written first, since the next line would overwrite
    // it.
    if (pendingAccent_ && pendingAccent_->key != key) writePendingAccent();
    pendingAccent_ = PendingAccent{key, color};
    // The first change of a while is written at once; later ones wait for the interval's end.
    if (!accentWrites_.isActive()) writePendingAccent();
    setState(dressed(baseFor(state().id)));
}

// The store is written before the skin is rebuilt, because dressed reads the richness back from
// it; setMonochrome relies on the same order.
void SkinNotifier::setRichness(SkinRichness richness) {
    preferences_->setString(prefs::playerSkinRichness.key(), skinRichnessName(richness));
    setState(dressed(baseFor(state().id)));
}

void SkinNotifier::setMonochrome(bool on) {
    preferences_->setBool(prefs::playerSkinMonochrome.key(), on);
    setState(dressed(baseFor(state().id)));
}

const NotifierProvider<SkinNotifier> skinProvider{
    "skinProvider",
    [](Ref& ref) { return std::make_shared<SkinNotifier>(ref.watch(sharedPreferencesProvider)); }};

}  // namespace torvelina
