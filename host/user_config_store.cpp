#include "host/user_config_store.h"

#include "host/atomic_file_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace host {

UserConfigStore::UserConfigStore(QString root) : root_(std::move(root)) {
    if (root_.isEmpty()) {
        root_ = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                QStringLiteral("/torvelina-audio/registry");
    }
}

QString UserConfigStore::filePath(const QString& keyPath, const QString& valueName) const {
    QString key = keyPath;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir(root_).filePath(key + QLatin1Char('/') + valueName);
}

std::optional<QByteArray> UserConfigStore::readBinary(const QString& keyPath,
                                                      const QString& valueName) const {
    QFile file(filePath(keyPath, valueName));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

torvelina::Result<void> UserConfigStore::writeBinary(const QString& keyPath, const QString& valueName,
                                                     const QByteArray& value) const {
    const QString path = filePath(keyPath, valueName);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return torvelina::Error{"Registry: cannot create the folder of " + path.toStdString()};
    }
    // Not QSaveFile: on a full disk it renames an empty file over the old value and reports success.
    return replaceFileAtomically(QFile::encodeName(path).toStdString(),
                                 std::string_view(value.constData(), static_cast<std::size_t>(value.size())));
}

}  // namespace host
