// The relay page: it shows the settings in force, warns about a plain http:// address, its check
// says "Проверяю…" while it runs and then the relay's answer, and saving makes the typed values current.
#include "support/scripted_http_server.h"

#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/radio/presentation/pages/radio_relay_page.h"
#include "app/features/radio/presentation/providers/radio_relay_provider.h"
#include "platform/state/provider_container.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testing_support::ScriptedHttpServer;
using testing_support::ScriptedReply;
using torvelina::PreferencesStore;
using torvelina::ProviderContainer;
using torvelina::radio::FileRadioRelayKeyVault;
using torvelina::radio::RadioRelay;
using torvelina::radio::RadioRelayPage;

class RadioRelayPageTest : public ::testing::Test {
protected:
    // The relay in force is held statically for the whole process, so it is cleared before and
    // after each test; otherwise a saved relay would show up in the next one.
    void SetUp() override { RadioRelay::setCurrent({}); }
    void TearDown() override { RadioRelay::setCurrent({}); }

    // The preferences and the key file live in the same temporary folder, so saving touches
    // nothing of the user's.
    std::unique_ptr<ProviderContainer> makeContainer() const {
        auto store = PreferencesStore::load(folder.filePath(QString::fromLatin1(PreferencesStore::kFileName)));
        std::shared_ptr<torvelina::radio::RadioRelayKeyVault> vault =
            std::make_shared<FileRadioRelayKeyVault>(folder.path());
        return std::make_unique<ProviderContainer>(std::vector<torvelina::Override>{
            torvelina::sharedPreferencesProvider.overrideWithValue(store),
            torvelina::radio::radioRelayKeyVaultProvider.overrideWithValue(vault)});
    }
    template <class W>
    static W* child(QWidget& page, const char* name) {
        // Widgets are found by object name, so renaming one in the page breaks the test. The
        // result is null when no child has that name and type.
        return page.findChild<W*>(QString::fromLatin1(name));
    }
    static bool waitFor(const std::function<bool()>& done) {
        // Up to 400 waits of 25 ms give about 10 s in all. The closing call catches a condition
        // that came true during the last wait.
        for (int i = 0; i < 400 && !done(); ++i) QTest::qWait(25);
        return done();
    }

    QTemporaryDir folder;
};

TEST_F(RadioRelayPageTest, ChecksTheTypedAddressAndSavesWhatWasTyped) {
    ScriptedHttpServer relay;
    ASSERT_TRUE(relay.listening());
    // Replies are used up in order. The 300 ms on the first leave time to look at the button while
    // the check is still running.
    relay.script({ScriptedReply::withStatus(404, 300ms), ScriptedReply::withStatus(200)});
    auto container = makeContainer();
    RadioRelayPage page(*container);
    page.resize(900, 640);
    // A child widget isn't visible until its window is shown, so the visibility checks below would
    // mean nothing without this.
    page.show();
    auto* base = child<QLineEdit>(page, "radioRelayBaseUrl");
    auto* key = child<QLineEdit>(page, "radioRelayKey");
    auto* check = child<QPushButton>(page, "radioRelayCheck");
    auto* result = child<QLabel>(page, "radioRelayCheckResult");
    auto* warning = child<QLabel>(page, "radioRelayPlainWarning");
    ASSERT_TRUE(base && key && check && result && warning);
    EXPECT_EQ(base->text(), QString());
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    EXPECT_EQ(key->placeholderText(), QStringLiteral("выдаёт хозяин сервера"));
    EXPECT_FALSE(warning->isVisible());

    // The trailing slash, and the spaces round the key below, are typed on purpose: the saved
    // values are later expected without them.
    QTest::keyClicks(base, relay.baseUrl() + QStringLiteral("/"));
    QTest::keyClicks(key, QStringLiteral(" page-key "));
    EXPECT_TRUE(warning->isVisible());
    check->click();
    EXPECT_EQ(check->text(), QStringLiteral("Проверяю\u2026"));
    EXPECT_FALSE(check->isEnabled());
    check->click();  // does nothing while a check runs
    ASSERT_TRUE(waitFor([&] { return result->isVisible(); }));
    EXPECT_EQ(result->text(), QStringLiteral("Сервер ответил 404"));
    EXPECT_EQ(check->text(), QStringLiteral("Проверить связь"));
    // One request after two clicks proves that the second click started no check of its own.
    EXPECT_EQ(relay.requests().size(), 1);
    check->click();
    // The label is still visible from the first check, so only its text can tell that the second
    // one is over.
    ASSERT_TRUE(waitFor([&] { return result->text() == QStringLiteral("Сервер на связи \u2713"); }));
    EXPECT_TRUE(page.grab().save(QDir::tempPath() + QStringLiteral("/radio_relay_page_test.png")));

    // Toggling the switch changes nothing before the save.
    child<QAbstractButton>(page, "radioRelaySwitch")->click();
    EXPECT_EQ(RadioRelay::current(), RadioRelay{});
    child<QPushButton>(page, "radioRelaySave")->click();
    // The switch is on after a single click because the default relay is off. The address has lost
    // its slash and the key its spaces.
    const RadioRelay saved{true, relay.baseUrl(), QStringLiteral("page-key")};
    EXPECT_EQ(RadioRelay::current(), saved);
    EXPECT_EQ(container->read(torvelina::radio::radioRelayProvider), saved);

    // A page opened later shows what was saved.
    RadioRelayPage again(*container);
    EXPECT_EQ(child<QLineEdit>(again, "radioRelayBaseUrl")->text(), relay.baseUrl());
    EXPECT_EQ(child<QLineEdit>(again, "radioRelayKey")->text(), QStringLiteral("page-key"));
    EXPECT_TRUE(child<QAbstractButton>(again, "radioRelaySwitch")->isChecked());
}

TEST_F(RadioRelayPageTest, APageClosedDuringItsCheckIsLeftAlone) {
    ScriptedHttpServer relay;
    relay.script({ScriptedReply::withStatus(200, 200ms)});
    auto container = makeContainer();
    auto page = std::make_unique<RadioRelayPage>(*container);
    QTest::keyClicks(child<QLineEdit>(*page, "radioRelayBaseUrl"), relay.baseUrl());
    child<QPushButton>(*page, "radioRelayCheck")->click();
    // The page goes away while the reply is still 200 ms off. The 500 ms wait that follows lets
    // the answer arrive with no page left to receive it, which must not crash.
    page.reset();
    QTest::qWait(500);
    // The check had really gone out, so the reply did come after the page was gone.
    EXPECT_EQ(relay.requests().size(), 1);
}

}  // namespace
