#pragma once
// A home of its own for a test, so the library's default folders are the test's, not the
// machine's. The environment comes back as it was when the test ends.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <utility>

namespace torvelina::testing {

class ScopedHome {
public:
    ScopedHome() {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_MUSIC_DIR"}) saved_.append({name, qgetenv(name)});
        qputenv("HOME", QFile::encodeName(dir_.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(".config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath(".local/share")));
        QDir().mkpath(dir_.filePath("Music"));
    }
    ~ScopedHome() {
        for (const auto& [name, value] : saved_) {
            if (value.isNull()) {
                qunsetenv(name);
            } else {
                qputenv(name, value);
            }
        }
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;
    QString path(const QString& relative) const { return dir_.filePath(relative); }

private:
    QTemporaryDir dir_;
    QList<std::pair<const char*, QByteArray>> saved_;
};

}  // namespace torvelina::testing
