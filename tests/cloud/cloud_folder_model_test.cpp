// The cloud listing's common ground: which names have an audio extension, how a failure travels
// and what each HTTP status means, and the entity decoding of folder-view titles.

#include "app/core/network/cloud_audio_filter.h"
#include "app/core/network/cloud_folder.h"
#include "app/core/network/cloud_folder_failure.h"
#include "app/core/network/html_entities.h"

#include <gtest/gtest.h>

namespace torvelina {
namespace {

// Tables of inputs and expected results check the small functions on which the cloud listing
// rests. Names lead to an extension and from there to the choice of songs, HTTP statuses lead to a
// failure that can be carried as a general error and recovered, and escaped titles lead to plain
// text. The cases share no state and can run in any order. The two helpers here use the name as
// the path too.
CloudItem file(const QString& name) { return CloudItem{name, name, std::nullopt, 0, false}; }
CloudItem folder(const QString& name) { return CloudItem{name, name, std::nullopt, 0, true}; }

TEST(CloudItem, ExtensionIsAtMostFiveCharactersAfterTheLastDotLowerCased) {
    // A dot at the very start begins no extension, so ".flac" has none. In "x.m4a?x=1" seven
    // characters follow the last dot, which is too long. A valid extension alone does not make a
    // song, as ".jpg" shows.
    const struct {
        const char* name;
        const char* extension;
        bool song;
    } rows[] = {
        {"Track.FLAC", ".flac", true},    {"a.FLAC", ".flac", true},         {".flac", "", false},
        {"noext", "", false},             {"song.mp3.part", ".part", false}, {"notes.markdown", "", false},
        {"x.toolong1", "", false},        {"x.m4a?x=1", "", false},          {"ring.aifc", ".aifc", true},
        {"voice.3ga", ".3ga", true},      {"a.b.opus", ".opus", true},       {"cover.jpg", ".jpg", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(file(QString::fromUtf8(row.name)).extension(), QString::fromUtf8(row.extension)) << row.name;
        EXPECT_EQ(cloud_audio_filter::isAudio(file(QString::fromUtf8(row.name))), row.song) << row.name;
    }
}

TEST(CloudAudioFilter, KeepsOnlySongFilesInOrder) {
    // The folder carries a song's extension on purpose: its name must not bring it among the
    // songs. "b.ogg" stands before "a.wav" to show that the listing order is kept and nothing is
    // sorted.
    const QList<CloudItem> items{folder(QStringLiteral("Live.mp3")), file(QStringLiteral("b.ogg")),
                                 file(QStringLiteral("a.txt")), file(QStringLiteral("a.wav"))};
    EXPECT_EQ(cloud_audio_filter::keepAudio(items), (QList<CloudItem>{items[1], items[3]}));
    EXPECT_TRUE(cloud_audio_filter::keepAudio({folder(QStringLiteral("A")), folder(QStringLiteral("B"))}).isEmpty());
    const CloudFolder listed{QStringLiteral("Album"), items, false};
    EXPECT_EQ(listed.folders(), QList<CloudItem>{items[0]});
}

TEST(CloudFolderFailure, EachStatusGivesItsKindAndTheFailureSurvivesTheTripAsAnError) {
    using enum CloudFolderFailure;
    // The same 403 means closed access or a bad answer depending on the second argument. Of the
    // statuses here only 200 is no failure; even 204 is a bad answer. The kinds with a meaning of
    // their own carry no text, while a bad answer names its code.
    const struct {
        int status;
        AccessStatuses access;
        std::optional<CloudFolderError> failure;
    } rows[] = {
        {200, AccessStatuses::closeAccess, std::nullopt},
        {204, AccessStatuses::closeAccess, CloudFolderError{badAnswer, QStringLiteral("код 204")}},
        {401, AccessStatuses::closeAccess, CloudFolderError{accessClosed, {}}},
        {403, AccessStatuses::closeAccess, CloudFolderError{accessClosed, {}}},
        {403, AccessStatuses::unexpected, CloudFolderError{badAnswer, QStringLiteral("код 403")}},
        {404, AccessStatuses::closeAccess, CloudFolderError{notFound, {}}},
        {429, AccessStatuses::closeAccess, CloudFolderError{tooManyRequests, {}}},
        {500, AccessStatuses::closeAccess, CloudFolderError{badAnswer, QStringLiteral("код 500")}},
    };
    for (const auto& row : rows) {
        const auto failure = cloudFolderFailureForStatus(row.status, row.access);
        EXPECT_EQ(failure, row.failure) << row.status;
        // Status 200 gives no failure, so there is nothing to convert.
        if (!failure) continue;
        // Kind and text must both survive the way into a general error and back.
        EXPECT_EQ(CloudFolderError::of(failure->toError()), failure) << row.status;
    }
    const CloudFolderError timedOut{network, QStringLiteral("Operation canceled")};
    EXPECT_EQ(timedOut.text(), QStringLiteral("CloudFolderException(network): Operation canceled"));
    // An error that did not start as a folder failure must not be taken for one.
    EXPECT_FALSE(CloudFolderError::of(Error("some other failure")));
}

TEST(FolderViewText, EntitiesAreDecodedInTheirOrderAndInvalidCodePointsBecomeTheReplacementCharacter) {
    // "&amp;lt;" must end as "&lt;"; decoding the ampersand before the other entities would turn
    // it into "<". 55357 is 0xD83D, half of a surrogate pair, and 1114112 is 0x110000, one past
    // the last code point. The twenty-digit number does not fit into 64 bits.
    const struct {
        const char* escaped;
        const char16_t* plain;
    } rows[] = {
        {"Live &amp; Loud", u"Live & Loud"},
        {"&lt;b&gt; &quot;x&quot; &#39;y&#39;&nbsp;z", u"<b> \"x\" 'y' z"},
        {"&#1071;&#1079;", u"Яз"},
        {"&amp;lt;", u"&lt;"},
        {"&#128512;", u"\U0001F600"},
        {"&#55357;", u"\uFFFD"},
        {"&#1114112;", u"\uFFFD"},
        {"&#99999999999999999999;", u"\uFFFD"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(unescapeFolderViewText(QString::fromUtf8(row.escaped)), QString::fromUtf16(row.plain)) << row.escaped;
}

}  // namespace
}  // namespace torvelina
