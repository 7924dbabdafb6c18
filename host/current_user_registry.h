#pragma once
// Stand-in for the current user's registry: binary values under a key path, each kept in a small
// file under the user's config folder ($XDG_CONFIG_HOME/torvelina-audio/registry/<key>/<value>).

#include <QByteArray>
#include <QString>

#include "platform/base/result.h"

#include <optional>

namespace host {

class CurrentUserRegistry {
public:
    // `root` overrides the folder (tests); empty means the user's config folder.
    explicit CurrentUserRegistry(QString root = {});

    std::optional<QByteArray> readBinary(const QString& keyPath, const QString& valueName) const;
    // Replaces the value whole: a failed write leaves the old value in place.
    torvelina::Result<void> writeBinary(const QString& keyPath, const QString& valueName,
                                        const QByteArray& value) const;

private:
    QString filePath(const QString& keyPath, const QString& valueName) const;
    QString root_;
};

}  // namespace host
