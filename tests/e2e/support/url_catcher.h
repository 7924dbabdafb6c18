#pragma once
// Takes the addresses the system's URL opener hands to a scheme a test registers it for
// (QDesktopServices::setUrlHandler(scheme, &catcher, "open")).

#include <QList>
#include <QObject>
#include <QUrl>

namespace torvelina::e2e {

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

}  // namespace torvelina::e2e
