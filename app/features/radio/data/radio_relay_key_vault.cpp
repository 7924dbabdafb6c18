/*
 * Keeps the key in one fixed file inside the given folder. store() writes it and hands back a
 * constant reference, which fetch() demands before it reads the file.
 */
#include "app/features/radio/data/radio_relay_key_vault.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace torvelina::radio {

QString FileRadioRelayKeyVault::filePath() const { return folder_ + QStringLiteral("/radio_relay_key"); }

// An exact comparison: a key typed as plain text, or another vault's reference, is not taken for
// this one's.
bool FileRadioRelayKeyVault::holds(const QString& reference) const {
    return reference == QLatin1String(kReference);
}

QString FileRadioRelayKeyVault::whereText() const {
    return QStringLiteral("Связки ключей нет: ключ лежит в файле, который читаете только вы: ") +
           QDir::toNativeSeparators(filePath());
}

Result<QString> FileRadioRelayKeyVault::store(const QString& key) {
    if (!QDir().mkpath(folder_)) return Error(QStringLiteral("Папка для ключа не создана: %1").arg(folder_).toStdString());
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed attempt
    // leaves the previous key file as it was.
    QSaveFile file(filePath());
    // The permissions are set before the key is written, so it is never readable by others.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Error(QStringLiteral("Файл ключа не записан: %1").arg(file.errorString()).toStdString());
    // The result needs no check here: QSaveFile remembers a write error and commit() then fails.
    file.write(key.toUtf8());
    if (!file.commit()) return Error(QStringLiteral("Файл ключа не записан: %1").arg(file.errorString()).toStdString());
    return QString::fromLatin1(kReference);
}

Result<QString> FileRadioRelayKeyVault::fetch(const QString& reference) const {
    // Checked first, so a foreign reference never returns the stored key.
    if (!holds(reference)) return Error("Не ссылка на файл ключа");
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return Error(QStringLiteral("Файл ключа не прочитан: %1").arg(file.errorString()).toStdString());
    return QString::fromUtf8(file.readAll());
}

}  // namespace torvelina::radio
