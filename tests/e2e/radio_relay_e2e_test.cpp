// The user's own relay server: seven quick clicks on the About page's logo open its page; a
// loopback relay's address and a key typed in, the check reaches its "/health", and the saved
// settings are in force at the next start before the page is opened, with no key in the
// preferences file.

#include "app/features/library/presentation/pages/about_page.h"
#include "app/features/radio/domain/radio_relay.h"
#include "app/features/radio/presentation/pages/radio_relay_page.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"
#include "support/scripted_http_server.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;
using testing_support::ScriptedHttpServer;
using testing_support::ScriptedReply;

// Takes relay settings through the page twice: one program types, checks and saves them, a second
// one must start with them. The settings in force are a value shared by the whole process, read
// through RadioRelay::current(), so the test resets it between the two programs; otherwise the
// second could pass on what the first left behind. The key is one fixed text, so that it can be
// typed, searched for in the preferences file and compared after the restart.
const QString kRelayKey = QStringLiteral("relay-e2e-key-7Q");

class RadioRelayEndToEndTest : public EndToEndTest {
protected:
    // The settings in force belong to the process and not to a program object, so they would
    // otherwise carry over into the next test run in it.
    void TearDown() override { radio::RadioRelay::setCurrent({}); }

    // The ASSERT returns from this helper and not from the test, so a missing widget is reported
    // and the test goes on with its next line.
    static void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    // Opens the About section and knocks seven times on its logo.
    static radio::RadioRelayPage* openRelayPage(InProcessProgram& program) {
        // Failures are handed back as null, because the ASSERT macros can't be used in a function
        // that returns a value. The callers check for it.
        QWidget* nav = program.find(QStringLiteral("navButton_about"));
        if (!nav) return nullptr;
        QTest::mouseClick(nav, Qt::LeftButton, {}, nav->rect().center());
        auto* about = program.find<library::AboutPage>(QStringLiteral("page_about"));
        if (!about || !InProcessProgram::waitUntil([&] { return about->isVisible(); })) return nullptr;
        for (int i = 0; i < 7; ++i) QTest::mouseClick(about->logo(), Qt::LeftButton, {}, about->logo()->rect().center());
        radio::RadioRelayPage* page = nullptr;
        InProcessProgram::waitUntil([&] {
            page = program.window().findChild<radio::RadioRelayPage*>(QStringLiteral("radioRelayPage"));
            return page && page->isVisible();
        });
        return page;
    }
};

TEST_F(RadioRelayEndToEndTest, TheHiddenDoorOpensTheRelayPageWhoseSavedSettingsHoldFromTheNextStart) {
    ScriptedHttpServer relay;
    ASSERT_TRUE(relay.listening());
    // Any path gets a 200, so a good result alone doesn't show which path was asked. The recorded
    // request is checked for that.
    relay.setFallback(ScriptedReply::withStatus(200));
    pointThisProcessAtTheHome();
    {
        InProcessProgram program;
        ASSERT_TRUE(program.start()) << program.startError().toStdString();
        // The starting point: without saved settings the program runs with the default ones.
        EXPECT_EQ(radio::RadioRelay::current(), radio::RadioRelay{});
        radio::RadioRelayPage* page = openRelayPage(program);
        ASSERT_NE(page, nullptr);
        auto* base = page->findChild<QLineEdit*>(QStringLiteral("radioRelayBaseUrl"));
        auto* key = page->findChild<QLineEdit*>(QStringLiteral("radioRelayKey"));
        ASSERT_TRUE(base && key);
        EXPECT_EQ(key->echoMode(), QLineEdit::Password);
        // The address is typed with a slash at its end, while the saved settings are expected to
        // hold it without one.
        QTest::keyClicks(base, relay.baseUrl() + QStringLiteral("/"));
        QTest::keyClicks(key, kRelayKey);
        // The warning must be there as soon as the fields are filled in, before the check or the
        // save.
        EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("radioRelayPlainWarning"))->isVisible());

        auto* check = page->findChild<QPushButton*>(QStringLiteral("radioRelayCheck"));
        click(check);
        auto* result = page->findChild<QLabel*>(QStringLiteral("radioRelayCheckResult"));
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return result->isVisible(); }));
        EXPECT_EQ(result->text(), QStringLiteral("Сервер на связи \u2713"));
        EXPECT_EQ(check->text(), QStringLiteral("Проверить связь"));
        ASSERT_FALSE(relay.requests().isEmpty());
        // With the slash typed at the end of the address, joining the two parts as they stand
        // would give "//health".
        EXPECT_EQ(relay.requests().last().path, QStringLiteral("/health"));

        // Turns the relay on, which is the true in the settings expected after the save.
        click(page->findChild<QWidget*>(QStringLiteral("radioRelaySwitch")));
        program.window().resize(1000, 700);
        InProcessProgram::waitUntil([] { return false; }, 400ms);
        EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/radio_relay_page_1000x700.png")));
        // A QPointer turns null when its object is deleted, so the wait below accepts a page that
        // was deleted as well as one that was hidden.
        QPointer<radio::RadioRelayPage> shown(page);
        click(page->findChild<QPushButton*>(QStringLiteral("radioRelaySave")));
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return !shown || !shown->isVisible(); }));
        // The saved settings apply in the running program too, without a restart.
        EXPECT_EQ(radio::RadioRelay::current(), (radio::RadioRelay{true, relay.baseUrl(), kRelayKey}));
    }

    // What the user saved never reaches the preferences in the clear.
    QFile preferences(home.preferencesFile());
    ASSERT_TRUE(preferences.open(QIODevice::ReadOnly));
    const QByteArray stored = preferences.readAll();
    // Finding the address shows that this is the file the settings went to, which gives the
    // missing key below its meaning.
    EXPECT_TRUE(stored.contains(relay.baseUrl().toUtf8()));
    EXPECT_FALSE(stored.contains(kRelayKey.toUtf8()));

    radio::RadioRelay::setCurrent({});  // as a new process starts
    InProcessProgram again;
    ASSERT_TRUE(again.start()) << again.startError().toStdString();
    // Checked before the page is opened, so the values must come from the program's start and not
    // from the page loading them.
    EXPECT_EQ(radio::RadioRelay::current(), (radio::RadioRelay{true, relay.baseUrl(), kRelayKey}));
    radio::RadioRelayPage* page = openRelayPage(again);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("radioRelayBaseUrl"))->text(), relay.baseUrl());
    EXPECT_TRUE(page->findChild<QAbstractButton*>(QStringLiteral("radioRelaySwitch"))->isChecked());
    // The whole key comes back after the restart although the preferences file doesn't hold it as
    // plain text.
    EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("radioRelayKey"))->text(), kRelayKey);
}

}  // namespace
}  // namespace torvelina::e2e
