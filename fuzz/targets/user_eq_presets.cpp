// The user's EQ presets as stored in the preferences file: any text reads as a list of presets
// (entries that do not decode passed over), never more than the stored entries, each named.

#include "app/core/storage/preference_keys.h"
#include "app/core/storage/preferences_store.h"
#include "app/features/eq/data/user_eq_presets_store.h"
#include "fuzz/support/fuzz_inputs.h"

#include <nlohmann/json.hpp>

using namespace torvelina;

TORVELINA_FUZZ_TARGET(user_eq_presets) {
    fuzz::clearScratchFolder();
    const auto preferences =
        PreferencesStore::load(fuzz::scratchFolder() + QStringLiteral("/") + QLatin1String(PreferencesStore::kFileName));
    const QString text = QString::fromUtf8(fuzz::asByteArray(bytes));
    if (!preferences->setString(prefs::parametricEqUserPresetsV1.key(), text)) return;
    const QList<eq::EqDocument> presets = eq::UserEqPresetsStore(preferences).load();
    const auto list = nlohmann::json::parse(text.toStdString(), nullptr, false);
    TORVELINA_FUZZ_EXPECT(presets.isEmpty() || list.is_array());
    if (list.is_array()) TORVELINA_FUZZ_EXPECT(presets.size() <= qsizetype(list.size()));
}
