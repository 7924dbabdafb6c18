#pragma once
// The addresses behind the About page's community buttons, given by the build (CMake options
// TORVELINA_LINK_SITE, _TELEGRAM, _YOUTUBE, _VK and _FORUM). A button whose address the build
// does not have is not shown.

#include <QList>
#include <QString>

namespace torvelina::library {

enum class AboutLinkKind { site, telegram, youtube, vk, forum };

struct AboutLink {
    AboutLinkKind kind;
    QString url;
    bool operator==(const AboutLink&) const = default;
};

// Every kind, in the page's order, with the build's address (empty when it has none).
QList<AboutLink> aboutLinksOfBuild();
// The host name shown on the web site's button ("example.org" of "https://www.example.org/x").
QString siteDomainOf(const QString& url);

}  // namespace torvelina::library
