/*
 * Two attempts in a row: the optional file first, then the built-in signal, with the first that
 * loads ending the coroutine.
 */
#include "app/features/alarm/data/alarm_sound_loader.h"

#include <QFileInfo>

namespace torvelina::alarm {

QCoro::Task<Result<QString>> AlarmSoundLoader::load(LoadAsset loadAsset, LoadFile loadFile,
                                                    OnFallback onFallback, std::optional<QString> soundPath) {
    // A path of blanks counts as none set: it goes straight to the built-in signal without a call
    // to onFallback.
    const QString path = soundPath ? soundPath->trimmed() : QString();
    if (!path.isEmpty()) {
        if (QFileInfo(path).isFile()) {
            auto loading = loadFile(path);
            const Result<void> loaded = co_await loading;
            if (loaded.ok()) co_return path;
            onFallback(path, loaded.error());
        } else {
            onFallback(path, std::nullopt);
        }
    }
    const QString key = QString::fromLatin1(kDefaultAsset);
    auto loading = loadAsset(key);
    const Result<void> loaded = co_await loading;
    if (!loaded.ok()) co_return loaded.error();
    co_return key;
}

}  // namespace torvelina::alarm
