#pragma once
// What every public-link reader does: recognise its service's links, list one folder of a link
// (its top with an empty path, a sub-folder with that item's path) and give a current download
// address of one file. Failures are CloudFolderErrors carried in the Result's Error.

#include "app/core/network/cloud_folder.h"
#include "platform/base/result.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

namespace torvelina {

class CloudFolderReader {
public:
    virtual ~CloudFolderReader() = default;

    virtual bool understands(const QUrl& link) const = 0;
    virtual QCoro::Task<Result<CloudFolder>> read(QUrl link, QString path) = 0;
    virtual QCoro::Task<Result<QString>> freshLink(QUrl link, QString path) = 0;
};

}  // namespace torvelina
