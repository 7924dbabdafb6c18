#include "host/user_config_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return torvelina::Error{"Registry: cannot write " + path.toStdString() + ": " +
                                file.errorString().toStdString()};
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(value);
    if (!file.commit()) {
        return torvelina::Error{"Registry: cannot write " + path.toStdString() + ": " +
                                file.errorString().toStdString()};
    }
    return {};
}

}  // namespace host
