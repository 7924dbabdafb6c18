#pragma once
// Small binary values of the current user, each in a file of its own under the program's config
// folder ($XDG_CONFIG_HOME/torvelina-audio/<name>).

#include <QByteArray>
#include <QString>

#include "platform/base/result.h"

#include <optional>

namespace host {

class UserConfigStore {
public:
    // `root` overrides the folder (tests); empty means the program's config folder.
    explicit UserConfigStore(QString root = {});

    std::optional<QByteArray> readBinary(const QString& name) const;
    // Replaces the value whole: a failed write leaves the old value in place.
    torvelina::Result<void> writeBinary(const QString& name, const QByteArray& value) const;
    // Takes a value over from a file of an earlier version (relative to the folder): when `name`
    // has no value yet and the old file exists, its bytes are written under `name` and the old file
    // goes. Returns the value under `name` afterwards.
    std::optional<QByteArray> adoptOldFile(const QString& name, const QString& oldRelativePath) const;

private:
    QString filePath(const QString& name) const;
    QString root_;
};

}  // namespace host
