#pragma once
// Where the host keeps small values of the current user that another desktop keeps in its
// registry: binary values under a key path, each kept in a small file under the user's config
// folder ($XDG_CONFIG_HOME/torvelina-audio/registry/<key>/<value>; the folder keeps its first name
// so saved values survive).

#include <QByteArray>
#include <QString>

#include "platform/base/result.h"

#include <optional>

namespace host {

class UserConfigStore {
public:
    // `root` overrides the folder (tests); empty means the user's config folder.
    explicit UserConfigStore(QString root = {});

    std::optional<QByteArray> readBinary(const QString& keyPath, const QString& valueName) const;
    // Replaces the value whole: a failed write leaves the old value in place.
    torvelina::Result<void> writeBinary(const QString& keyPath, const QString& valueName,
                                        const QByteArray& value) const;

private:
    QString filePath(const QString& keyPath, const QString& valueName) const;
    QString root_;
};

}  // namespace host
