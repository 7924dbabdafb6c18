// The preferences file as found on disk: a damaged file is set aside whole and the store starts
// empty; a readable one gives every key the program reads in its own type, and a write keeps all
// the other members, so the file reloads to the same values.

#include "app/core/storage/preference_keys.h"
#include "app/core/storage/preferences_store.h"
#include "fuzz/support/fuzz_inputs.h"

#include <QFile>

using namespace torvelina;

namespace {

// Reads a key the way the program's typed readers do.
void readAsTheProgramDoes(const PreferencesStore& preferences, const QString& key, PreferenceType type) {
    switch (type) {
        case PreferenceType::boolean:
            (void)preferences.getBool(key);
            break;
        case PreferenceType::integer:
            (void)preferences.getInt(key);
            break;
        case PreferenceType::real:
            (void)preferences.getDouble(key);
            break;
        case PreferenceType::text:
            (void)preferences.getString(key);
            break;
        case PreferenceType::textList:
            (void)preferences.getStringList(key);
            break;
    }
}

}  // namespace

TORVELINA_FUZZ_TARGET(preferences_file) {
    fuzz::clearScratchFolder();
    const QString path =
        fuzz::scratchFolder() + QLatin1Char('/') + QLatin1String(PreferencesStore::kFileName);
    const QByteArray original = fuzz::asByteArray(bytes);
    TORVELINA_FUZZ_EXPECT(fuzz::writeWholeFile(path, original));

    const auto preferences = PreferencesStore::load(path, [] { return std::int64_t{1700000000000}; });
    if (!preferences->setAsidePath().isEmpty()) {
        TORVELINA_FUZZ_EXPECT(fuzz::readWholeFile(preferences->setAsidePath()) == original);
        TORVELINA_FUZZ_EXPECT(!QFile::exists(path));
        TORVELINA_FUZZ_EXPECT(preferences->keys().isEmpty());
    }
    for (const PreferenceKey& key : kAllPreferenceKeys)
        if (!key.isFamily) readAsTheProgramDoes(*preferences, key.key(), key.type);
    const QStringList keys = preferences->keys();
    for (const QString& key : keys)
        if (const auto known = preferenceKeyFor(key)) readAsTheProgramDoes(*preferences, key, known->type);

    TORVELINA_FUZZ_EXPECT(preferences->setInt(QStringLiteral("crossfade_duration"), 7));
    const auto reloaded = PreferencesStore::load(path);
    TORVELINA_FUZZ_EXPECT(reloaded->setAsidePath().isEmpty());
    TORVELINA_FUZZ_EXPECT(reloaded->keys() == preferences->keys());
    for (const QString& key : preferences->keys())
        TORVELINA_FUZZ_EXPECT(reloaded->get(key) == preferences->get(key));
}
