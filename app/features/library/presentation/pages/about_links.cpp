/*
 * Turns the build's link macros into a list of kinds and addresses, and shortens an address to its
 * host name.
 */
#include "app/features/library/presentation/pages/about_links.h"

#include <QUrl>

#ifndef TORVELINA_LINK_SITE
#define TORVELINA_LINK_SITE ""
#endif
#ifndef TORVELINA_LINK_TELEGRAM
#define TORVELINA_LINK_TELEGRAM ""
#endif
#ifndef TORVELINA_LINK_YOUTUBE
#define TORVELINA_LINK_YOUTUBE ""
#endif
#ifndef TORVELINA_LINK_VK
#define TORVELINA_LINK_VK ""
#endif
#ifndef TORVELINA_LINK_FORUM
#define TORVELINA_LINK_FORUM ""
#endif

namespace torvelina::library {

QList<AboutLink> aboutLinksOfBuild() {
    return {{AboutLinkKind::site, QStringLiteral(TORVELINA_LINK_SITE)},
            {AboutLinkKind::telegram, QStringLiteral(TORVELINA_LINK_TELEGRAM)},
            {AboutLinkKind::youtube, QStringLiteral(TORVELINA_LINK_YOUTUBE)},
            {AboutLinkKind::vk, QStringLiteral(TORVELINA_LINK_VK)},
            {AboutLinkKind::forum, QStringLiteral(TORVELINA_LINK_FORUM)}};
}

QString siteDomainOf(const QString& url) {
    QString host = QUrl(url).host();
    if (host.startsWith(QLatin1String("www."))) host.remove(0, 4);
    // Text without a scheme, such as "example.org/x", parses as a bare path with no host, so it
    // comes back unchanged.
    return host.isEmpty() ? url : host;
}

}  // namespace torvelina::library
