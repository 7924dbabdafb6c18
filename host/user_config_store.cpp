#include "host/user_config_store.h"

#include "host/atomic_file_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

namespace host {

UserConfigStore::UserConfigStore(QString root) : root_(std::move(root)) {
    if (root_.isEmpty()) {
        root_ = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                QStringLiteral("/torvelina-audio");
    }
}

QString UserConfigStore::filePath(const QString& name) const { return QDir(root_).filePath(name); }

std::optional<QByteArray> UserConfigStore::readBinary(const QString& name) const {
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

torvelina::Result<void> UserConfigStore::writeBinary(const QString& name, const QByteArray& value) const {
    const QString path = filePath(name);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return torvelina::Error{"Config: cannot create the folder of " + path.toStdString()};
    }
    // Not QSaveFile: on a full disk it renames an empty file over the old value and reports success.
    return replaceFileAtomically(QFile::encodeName(path).toStdString(),
                                 std::string_view(value.constData(), static_cast<std::size_t>(value.size())));
}

std::optional<QByteArray> UserConfigStore::adoptOldFile(const QString& name, const QString& oldRelativePath) const {
    if (std::optional<QByteArray> value = readBinary(name)) return value;
    const QString oldPath = filePath(oldRelativePath);
    QFile old(oldPath);
    if (!old.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray value = old.readAll();
    old.close();
    // The old file stays until its bytes are safely under the new name.
    if (auto written = writeBinary(name, value); !written) {
        std::fprintf(stderr, "torvelina_audio: %s\n", written.errorMessage().c_str());
        return value;
    }
    QFile::remove(oldPath);
    // The earlier version's folders go with their last file.
    QDir(root_).rmpath(QFileInfo(oldRelativePath).path());
    return value;
}

}  // namespace host
