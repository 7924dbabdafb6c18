// Reading logo pages: the charset rule, icon links and preview images with their entities and
// relative addresses, values that do not parse, and the SVG sniffing.

#include "app/features/radio/data/station_logo_page_text.h"

#include <gtest/gtest.h>

namespace torvelina::radio {
namespace {

// Gives the addresses as plain strings in their original order, so an expectation checks both what
// was kept and in which order.
QStringList texts(const QList<QUrl>& urls) {
    QStringList out;
    for (const QUrl& url : urls) out << url.toString();
    return out;
}

TEST(StationLogoPageText, TheCharsetOfTheContentTypeChoosesTheDecoding) {
    // The two readings of these bytes differ. Latin-1 turns each byte into one character, while in
    // UTF-8 the first three bytes are malformed and become replacement characters, and c3 a9
    // becomes one é.
    const QByteArray body = "\xcf\xf0\xe8 caf\xc3\xa9";
    struct Case {
        const char* contentType;
        QString expected;
    };
    // A named charset other than UTF-8 reads as Latin-1, even windows-1251 and KOI8-R; UTF-8
    // applies when it is named or when no charset is given. The parameter may be capitalised,
    // quoted or spaced around the equals sign, and utf8 counts without its hyphen.
    const Case cases[] = {
        {"text/html; charset=windows-1251", QString::fromLatin1(body)},
        {"text/html; Charset = \"KOI8-R\"", QString::fromLatin1(body)},
        {"text/html", QString::fromUtf8(body)},
        {"text/html; charset=UTF-8", QString::fromUtf8(body)},
        {"text/html;charset=utf8", QString::fromUtf8(body)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeStationLogoPage(body, QString::fromLatin1(c.contentType)), c.expected) << c.contentType;
}

TEST(StationLogoPageText, IconLinksAreResolvedAgainstThePageWithEntitiesDecoded) {
    // Seven links leave three addresses. The stylesheet, the ftp address and the blank href drop
    // out, and the last link equals the second once &#38; and &amp; have both become an ampersand,
    // so it is not listed twice.
    const QString html = QStringLiteral(
        "<html><head><LINK rel=\"stylesheet\" href=\"/x.css\">"
        "<link rel=\"apple-touch-icon\" href=\"/img/logo.png?a=1&amp;b=2\">"
        "<link href='small.ico' REL='shortcut icon'>"
        "<link rel=mask-icon href=/mask.svg>"
        "<link rel=\"icon\" href=\"ftp://files.example/i.png\">"
        "<link rel=\"icon\" href=\"   \">"
        "<link rel=\"icon\" href=\"/img/logo.png?a=1&#38;b=2\"></head></html>");
    // The page address ends in a slash, so small.ico lands under /radio/, while an href starting
    // with a slash replaces the whole path.
    EXPECT_EQ(texts(extractStationIconUrls(html, QUrl(QStringLiteral("https://radio.example/radio/")))),
              (QStringList{"https://radio.example/img/logo.png?a=1&b=2", "https://radio.example/radio/small.ico",
                           "https://radio.example/mask.svg"}));
}

TEST(StationLogoPageText, AValueThatDoesNotParseIsPassedOverAndTheNextIsKept) {
    // The bracket opens an IPv6 host that is not closed, which QUrl rejects. The bad link must not
    // end the search, or /good.png would be lost.
    const QString links = QStringLiteral(
        "<link rel=\"icon\" href=\"http://[broken/logo.png\"><link rel=\"icon\" href=\"/good.png\">");
    EXPECT_EQ(texts(extractStationIconUrls(links, QUrl(QStringLiteral("http://127.0.0.1:8/")))),
              QStringList{"http://127.0.0.1:8/good.png"});
    const QString metas = QStringLiteral(
        "<meta property=\"og:image\" content=\"http://[broken/\"><meta property=\"og:image\" content=\"/p.png\">");
    EXPECT_EQ(texts(extractVettedStationPreviewUrls(metas, QUrl(QStringLiteral("http://127.0.0.1:8/a/")))),
              QStringList{"http://127.0.0.1:8/p.png"});
}

TEST(StationLogoPageText, PreviewImagesAreOgOrTwitterWithThePropertyWinning) {
    // The second tag has property og:title and name og:image; the property decides, so /wrong.png
    // is not a preview. OG:IMAGE shows that case does not matter. Results keep the order of the
    // page, with the twitter image first here.
    const QString html = QStringLiteral(
        "<meta name=\"twitter:image\" content=\"logo.png\">"
        "<meta property=\"og:title\" name=\"og:image\" content=\"/wrong.png\">"
        "<meta property=\"OG:IMAGE\" content=\"https://cdn.example/a.png?x=&quot;1&quot;\">"
        "<meta name=\"description\" content=\"/no.png\">");
    // The quotes written as &quot; are decoded before the address is parsed, and QUrl then prints
    // them as %22.
    EXPECT_EQ(texts(extractVettedStationPreviewUrls(html, QUrl(QStringLiteral("http://site.example/radio/")))),
              (QStringList{"http://site.example/radio/logo.png", "https://cdn.example/a.png?x=%221%22"}));
}

TEST(StationLogoPageText, AttributesQuotedOrBareAndMatchedAnywhereInTheTag) {
    struct Case {
        const char* tag;
        const char* name;
        std::optional<QString> expected;
    };
    // The name is looked for anywhere in the tag, so data-href answers a search for href and its
    // value wins by coming first. A line break inside quotes stays in the value, and an absent
    // attribute gives nullopt, not an empty string.
    const Case cases[] = {
        {"<link rel = \"icon\" href='a b'>", "href", QStringLiteral("a b")},
        {"<link rel=icon href=/x.png>", "href", QStringLiteral("/x.png")},
        {"<link data-href=\"/first\" href=\"/second\">", "href", QStringLiteral("/first")},
        {"<link rel=\"ic\non\">", "rel", QStringLiteral("ic\non")},
        {"<link rel=\"icon\">", "href", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(htmlTagAttribute(QString::fromUtf8(c.tag), QString::fromLatin1(c.name)), c.expected) << c.tag;
}

TEST(StationLogoPageText, SvgIsKnownByItsTypeOrItsFirstBytes) {
    struct Case {
        QByteArray bytes;
        const char* contentType;
        bool svg;
    };
    // Either sign is enough: the SVG type wins even over PNG bytes, and the tag wins over
    // text/plain. The byte order mark goes with the other bytes above 127. The 300 spaces push the
    // tag beyond the part that is examined.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\n<SVG xmlns=\"http://www.w3.org/2000/svg\"/>", "text/plain", true},
        {"\xef\xbb\xbf<svg/>", "", true},
        {"\x89PNG....", "image/svg+xml", true},
        {"\x89PNG....", "image/png", false},
        {QByteArray(300, ' ') + "<svg/>", "text/plain", false},
        {"<s\xc3\xa9vg", "text/plain", true},  // bytes above 127 are left out before looking
    };
    // Trimmed to 40 bytes because one case is 306 bytes long and would flood the failure message.
    for (const Case& c : cases)
        EXPECT_EQ(isSvgPayload(c.bytes, QString::fromLatin1(c.contentType)), c.svg) << c.bytes.left(40).toStdString();
}

TEST(StationLogoPageText, OnlyWebAddressesWithAHostCount) {
    // Spaces around the address are ignored.
    EXPECT_TRUE(stationLogoWebUri(QStringLiteral("  https://a.example/x.png ")));
    EXPECT_FALSE(stationLogoWebUri(QStringLiteral("ftp://a.example/x.png")));
    // Parses as a URL with an empty host, so the scheme alone is not enough.
    EXPECT_FALSE(stationLogoWebUri(QStringLiteral("http:///x.png")));
    EXPECT_FALSE(stationLogoWebUri(QStringLiteral("/x.png")));
    EXPECT_FALSE(stationLogoWebUri(QStringLiteral("")));
}

}  // namespace
}  // namespace torvelina::radio
