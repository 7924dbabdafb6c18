// The update check on a loopback stand-in of the update endpoint: which manifests count, what a
// failure looks like, the size text, and the declined build.

#include "app/core/storage/preference_keys.h"
#include "app/core/update/update_service.h"
#include "app/core/utils/test_time_scale.h"
#include "support/https_stand_in.h"
#include "support/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using testing_support::HttpsStandIn;
using testing_support::StandInAnswer;
using testing_support::StandInRequest;

// Runs the update service against a local HTTPS server and looks at the result, the requests the
// server saw and the preferences. In the result `ok` says whether the check went through, and
// `manifest` is filled only for a build above the installed 227, so ok without a manifest means
// there is nothing to offer. check() sets the server's answer before the service asks. The last
// two tests need no server, as they call functions on plain values.
class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.listening()); }

    UpdateCheck check(StandInAnswer answer, UpdateSource source = UpdateSource::site) {
        // Captured by copy: the handler stays in the server after check() returns, when the
        // parameter is gone.
        server.setHandler([answer](const StandInRequest&) { return answer; });
        const auto url = UpdateService::manifestUrlFor(QStringLiteral("https://") + server.authority() + u'/');
        EXPECT_TRUE(url.has_value());
        // The fixed clock gives the stored time of the check a known value, and runTask() finishes
        // the check before the local service goes.
        UpdateService service(preferences, source, 227, *url, *client, [] { return std::int64_t(1234); });
        return testing_support::runTask(service.check());
    }
    // Both arguments are raw JSON, quotes included, so a test can send the build as a number, 228,
    // or as text, "228".
    static StandInAnswer manifest(const char* build, const char* url = "\"https://example.org/get\"") {
        return StandInAnswer::json(QByteArray(R"({"version":"1.2","build":)") + build + R"(,"url":)" + url + "}");
    }

    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> preferences = PreferencesStore::load(dir.filePath(QStringLiteral("p.json")));
    HttpsStandIn server;
    std::unique_ptr<CloudHttpClient> client = CloudHttpClient::create(HttpsStandIn::caPem());
};

TEST_F(UpdateCheckTest, ANewerBuildIsOfferedWhateverFormItsNumberTakes) {
    struct Case {
        const char* build;
        bool offered;
        bool ok;
    };
    // A number with a fraction is cut, 228.9 to 228, but text must be whole: "2.5" fails, where a
    // cut to 2 would have passed as merely older. 227 is valid and not newer, hence ok with
    // nothing offered; 0 and -3 do not count as builds.
    const Case cases[] = {{"228", true, true},   {"\" 228 \"", true, true}, {"228.9", true, true},
                          {"227", false, true},  {"0", false, false},       {"\"-3\"", false, false},
                          {"\"2.5\"", false, false}};
    for (const Case& c : cases) {
        const UpdateCheck result = check(manifest(c.build, "\"  https://example.org/get  \""));
        EXPECT_EQ(result.manifest.has_value(), c.offered) << c.build;
        EXPECT_EQ(result.ok, c.ok) << c.build;
        if (result.manifest) {
            EXPECT_EQ(result.manifest->build, 228);
            EXPECT_EQ(result.manifest->url, QUrl(QStringLiteral("https://example.org/get")));
        }
    }
    ASSERT_FALSE(server.requests().isEmpty());
    EXPECT_EQ(server.requests().constLast().path, QStringLiteral("/update-linux.json"));
    EXPECT_EQ(server.requests().constLast().header("accept"), QByteArray("application/json"));
    EXPECT_EQ(preferences->getInt(prefs::updateLastCheckMs.key()), 1234);
}

TEST_F(UpdateCheckTest, AnythingButAGoodManifestIsAFailedCheck) {
    qputenv(kTestTimeScaleVariable, "10");
    StandInAnswer slow = manifest("228");
    slow.delayMs = 1300;  // 13 s at a tenth of the time
    // 71680 characters of notes against a limit of 65536 bytes, in a manifest that is otherwise
    // good, so size alone makes it fail.
    StandInAnswer oversized = StandInAnswer::json(
        QByteArray(R"({"version":"1.2","build":228,"url":"https://example.org/get","notes":")") +
        QByteArray(70 * 1024, 'x') + "\"}");
    struct Case {
        const char* name;
        StandInAnswer answer;
    };
    // Where a build is given it is 228, above the installed 227, so a rule that did not apply
    // would show up as an offer.
    const Case cases[] = {
        {"plain web address", manifest("228", "\"http://example.org/get\"")},
        {"no host", manifest("228", "\"https:///get\"")},
        {"no build", StandInAnswer::json(R"({"version":"1.2","url":"https://example.org/get"})")},
        {"not JSON", StandInAnswer::json("{oops")},
        {"server error", StandInAnswer::withStatus(500)},
        {"too slow", slow},
        {"larger than 64 KiB", oversized},
    };
    for (const Case& c : cases) {
        const UpdateCheck result = check(c.answer);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_FALSE(result.manifest) << c.name;
    }
    // The variable belongs to the process; left set, it would shorten the waits of later tests
    // too.
    qunsetenv(kTestTimeScaleVariable);
}

TEST_F(UpdateCheckTest, APackagedCopyAsksNothingAndSkipStoresTheBuild) {
    // 999 would be offered if the server were asked; a store copy gets ok with no request made and
    // no time written.
    const UpdateCheck result = check(manifest("999"), UpdateSource::store);
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(result.manifest);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(preferences->containsKey(prefs::updateLastCheckMs.key()));

    const auto manifestFound = UpdateManifest::tryParse(R"({"version":"2","build":300,"url":"https://e.org/x"})");
    ASSERT_TRUE(manifestFound);
    UpdateService(preferences, UpdateSource::site, 227, QUrl(), *client).skip(*manifestFound);
    EXPECT_EQ(preferences->getInt(prefs::updateSkippedBuild.key()), 300);
}

TEST(UpdateManifestTest, SizesAreWordedInTheUsersLanguageWithOneDecimalBelow100MB) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(UpdateManifest::sizeTextFor(0, english), QString());
    EXPECT_EQ(UpdateManifest::sizeTextFor(1572864, english), QStringLiteral("1.5 MB"));
    EXPECT_EQ(UpdateManifest::sizeTextFor(104857600, english), QStringLiteral("100 MB"));
    // Below 100 before rounding, so it keeps its decimal and reads 100.0, while exactly 100 times
    // 1048576 bytes reads 100.
    EXPECT_EQ(UpdateManifest::sizeTextFor(std::int64_t(99.96 * 1048576), english), QStringLiteral("100.0 MB"));
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(UpdateManifest::sizeTextFor(1572864, german), QStringLiteral("1,5 MB"));
}

TEST(UpdateManifestTest, APortableCopyGetsThePortablePageOnlyWhenItIsSecure) {
    const auto withPortable = UpdateManifest::tryParse(
        R"({"version":"2","build":3,"url":"https://e.org/pkg","sizeBytes":10,"portableUrl":"https://e.org/p","portableSizeBytes":20})");
    const auto plainPortable = UpdateManifest::tryParse(
        R"({"version":"2","build":3,"url":"https://e.org/pkg","sizeBytes":10,"portableUrl":"http://e.org/p","portableSizeBytes":20})");
    ASSERT_TRUE(withPortable && plainPortable);
    // Address and size go together: the portable pair is used only with an https address,
    // otherwise both fall back to the package, so the size belongs to the chosen address.
    EXPECT_EQ(UpdateInstaller::downloadUrl(*withPortable, true), QUrl(QStringLiteral("https://e.org/p")));
    EXPECT_EQ(UpdateInstaller::downloadSize(*withPortable, true), 20);
    EXPECT_EQ(UpdateInstaller::downloadUrl(*plainPortable, true), QUrl(QStringLiteral("https://e.org/pkg")));
    EXPECT_EQ(UpdateInstaller::downloadSize(*plainPortable, true), 10);
    EXPECT_EQ(UpdateInstaller::downloadUrl(*withPortable, false), QUrl(QStringLiteral("https://e.org/pkg")));
    // The path decides: the copy under a home directory is portable, those under /usr and /opt are
    // not.
    EXPECT_TRUE(UpdateInstaller::isPortable(QStringLiteral("/home/u/apps/torvelina/torvelina_audio")));
    EXPECT_FALSE(UpdateInstaller::isPortable(QStringLiteral("/usr/lib/torvelina-audio/torvelina_audio")));
    EXPECT_FALSE(UpdateInstaller::isPortable(QStringLiteral("/opt/torvelina/torvelina_audio")));
    EXPECT_EQ(UpdateInstaller::sourceFor(QStringLiteral("/usr/bin/torvelina_audio")), UpdateSource::store);
    EXPECT_FALSE(UpdateService::manifestUrlFor(QString()));
    EXPECT_FALSE(UpdateService::manifestUrlFor(QStringLiteral("http://e.org")));
}

}  // namespace
}  // namespace torvelina
