// The stream relay: the relayed address, the settings kept with the key out of the preferences
// (in a keyring, or a file only the user reads), and the page's health check against a loopback relay.
#include "support/run_task.h"
#include "support/scripted_http_server.h"

#include "app/core/services/radio_journal.h"
#include "app/features/radio/data/radio_relay_health_check.h"
#include "app/features/radio/data/radio_relay_keyring_vault.h"
#include "app/features/radio/presentation/providers/radio_relay_controller.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testing_support::ScriptedHttpServer;
using testing_support::ScriptedReply;
using torvelina::PreferencesStore;
using torvelina::RadioJournal;
using torvelina::Result;
using torvelina::radio::checkRadioRelayHealth;
using torvelina::radio::FileRadioRelayKeyVault;
using torvelina::radio::KeyringRadioRelayKeyVault;
using torvelina::radio::RadioRelay;
using torvelina::radio::RadioRelayController;
using torvelina::radio::RadioRelayHealthLimits;
using torvelina::radio::RadioRelayKeyVault;

// A keyring in memory: protected entries under "keyring:" names.
class RelayTestKeyring final : public RadioRelayKeyVault {
public:
    // What is returned is a reference and not the key; the controller writes that reference into
    // the preferences.
    Result<QString> store(const QString& key) override {
        entries[QStringLiteral("keyring:radio_relay_key")] = key;
        return QStringLiteral("keyring:radio_relay_key");
    }
    Result<QString> fetch(const QString& reference) const override {
        if (!entries.contains(reference)) return torvelina::Error("no such entry");
        return entries[reference];
    }
    // The prefix is what tells a reference from a key that was once written plainly into the
    // preferences.
    bool holds(const QString& reference) const override { return reference.startsWith(QLatin1String("keyring:")); }
    QString whereText() const override { return QStringLiteral("in the keyring"); }
    // Open to the tests, so they can look at what was stored without going through fetch.
    QMap<QString, QString> entries;
};

class RadioRelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        RadioRelay::setCurrent({});
        // The sink captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        RadioJournal::setSink([this](const QString& line) { journal << line; });
    }
    void TearDown() override {
        RadioJournal::setSink(nullptr);
        RadioRelay::setCurrent({});
    }
    // Loads the file anew on each call, so a controller made from it sees what was really written,
    // as a later run of the program would.
    std::shared_ptr<PreferencesStore> preferences() const {
        return PreferencesStore::load(folder.filePath(QString::fromLatin1(PreferencesStore::kFileName)));
    }
    // Reads the raw bytes, so a key is found under whatever setting it might have been written.
    QByteArray preferencesFile() const {
        QFile file(folder.filePath(QString::fromLatin1(PreferencesStore::kFileName)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    QStringList journal;
};

TEST_F(RadioRelayTest, WrapTable) {
    const RadioRelay on{true, QStringLiteral("https://relay.example:8443"), QStringLiteral("k3y")};
    // The same relay as it might be typed carelessly: spaces and three slashes round the address,
    // and a key with a space and signs that stay unencoded.
    const RadioRelay spaced{true, QStringLiteral(" https://relay.example:8443/// "), QStringLiteral(" my key*'! ")};
    struct Case {
        const char* what;
        RadioRelay relay;
        QString url;
        QString wrapped;
    };
    const QString stream = QStringLiteral("http://radio.example/live");
    // The first row carries the encoding rules. The key is trimmed and its inner space becomes
    // %20, while in the query a space becomes + and ä becomes its UTF-8 bytes %C3%A4. In the rows
    // that expect the same address back, the relay is unusable or the address is not one it
    // carries. A playlist is known by the path alone, so ".m3u8" in the query is still relayed.
    const Case cases[] = {
        {"trailing slashes and spaces go, the key is encoded, the URL a query component", spaced,
         QStringLiteral("http://radio.example/a b?x=1&y=ä"),
         QStringLiteral("https://relay.example:8443/r/my%20key*'!?u=http%3A%2F%2Fradio.example%2Fa+b%3Fx%3D1%26y%3D%C3%A4")},
        {"plain", on, stream, QStringLiteral("https://relay.example:8443/r/k3y?u=http%3A%2F%2Fradio.example%2Flive")},
        {"disabled", RadioRelay{false, on.baseUrl, on.key}, stream, stream},
        {"blank key", RadioRelay{true, on.baseUrl, QStringLiteral("  ")}, stream, stream},
        {"blank base", RadioRelay{true, QStringLiteral(" "), on.key}, stream, stream},
        {"other scheme", on, QStringLiteral("ftp://radio.example/live"), QStringLiteral("ftp://radio.example/live")},
        {"not a URL", on, QStringLiteral("http://[bad"), QStringLiteral("http://[bad")},
        {"HLS playlist in any case", on, QStringLiteral("https://radio.example/Live.M3U8"),
         QStringLiteral("https://radio.example/Live.M3U8")},
        {"only the query names a playlist", on, QStringLiteral("https://radio.example/live?f=.m3u8"),
         QStringLiteral("https://relay.example:8443/r/k3y?u=https%3A%2F%2Fradio.example%2Flive%3Ff%3D.m3u8")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.relay.wrap(c.url), c.wrapped) << c.what;
    // Only the part after /r/ is replaced, up to the next space. The relay's address and the text
    // around it stay readable, but the stream's address goes along with the key.
    EXPECT_EQ(RadioRelay::hiddenKey(QStringLiteral("нет звука: ") + on.wrap(stream) + QStringLiteral(" (404)")),
              QStringLiteral("нет звука: https://relay.example:8443/r/\u2026 (404)"));
}

TEST_F(RadioRelayTest, SaveWritesTheThreeSettingsInOrderAndKeepsTheKeyInTheKeyring) {
    auto keyring = std::make_shared<RelayTestKeyring>();
    auto store = preferences();
    RadioRelayController controller(store, keyring);
    EXPECT_EQ(controller.state(), RadioRelay{});
    // Saved with the switch off, which shows that the address and the key are kept even while the
    // relay isn't used.
    ASSERT_TRUE(controller.save(QStringLiteral(" http://127.0.0.1:9/ "), false, QStringLiteral("  s3cret-key ")));
    const RadioRelay saved{false, QStringLiteral("http://127.0.0.1:9"), QStringLiteral("s3cret-key")};
    EXPECT_EQ(controller.state(), saved);
    EXPECT_EQ(RadioRelay::current(), saved);
    // The list is compared in order, so changing the order in which the settings are written makes
    // this fail.
    EXPECT_EQ(store->keys(), (QStringList{"radio_relay_enabled_v1", "radio_relay_base_url_v1", "radio_relay_key_v1"}));
    EXPECT_EQ(store->getString(QStringLiteral("radio_relay_key_v1")), QStringLiteral("keyring:radio_relay_key"));
    EXPECT_EQ(keyring->entries.value(QStringLiteral("keyring:radio_relay_key")), QStringLiteral("s3cret-key"));
    EXPECT_FALSE(preferencesFile().contains("s3cret-key"));

    // A later run reads them back, switch off included, and makes them current at once.
    RadioRelay::setCurrent({});
    // The current relay was cleared just above, so finding it set again proves that making a
    // controller is enough to put the saved settings in force.
    RadioRelayController again(preferences(), keyring);
    EXPECT_EQ(again.state(), saved);
    EXPECT_EQ(RadioRelay::current(), saved);
    // Searches for a fragment, so a key that was cut or only partly hidden in the journal would be
    // noticed too.
    EXPECT_TRUE(journal.filter(QStringLiteral("s3cret")).isEmpty());
}

TEST_F(RadioRelayTest, AKeyWrittenPlainIsReadAndMovedIntoTheKeyringAtTheNextSave) {
    auto keyring = std::make_shared<RelayTestKeyring>();
    {
        // The store lives only in this block, so the controller below works from the file and not
        // from this object.
        auto store = preferences();
        store->setBool(QStringLiteral("radio_relay_enabled_v1"), true);
        store->setString(QStringLiteral("radio_relay_base_url_v1"), QStringLiteral("https://relay.example"));
        store->setString(QStringLiteral("radio_relay_key_v1"), QStringLiteral("old-plain-key"));
    }
    RadioRelayController controller(preferences(), keyring);
    // The vault doesn't recognise the stored text as one of its references, so the controller
    // takes the text itself as the key.
    EXPECT_EQ(controller.state().key, QStringLiteral("old-plain-key"));
    EXPECT_TRUE(RadioRelay::current().isUsable());
    // Saving the unchanged values is enough to move the key: the vault takes it and its reference
    // replaces the plain text in the preferences.
    ASSERT_TRUE(controller.save(controller.state().baseUrl, true, controller.state().key));
    EXPECT_EQ(keyring->entries.value(QStringLiteral("keyring:radio_relay_key")), QStringLiteral("old-plain-key"));
    EXPECT_FALSE(preferencesFile().contains("old-plain-key"));
}

TEST_F(RadioRelayTest, WithoutAKeyringTheKeyGoesIntoAFileOnlyTheUserReads) {
    auto vault = std::make_shared<FileRadioRelayKeyVault>(folder.path());
    RadioRelayController controller(preferences(), vault);
    ASSERT_TRUE(controller.save(QStringLiteral("https://relay.example"), true, QStringLiteral("file-key")));
    QFile file(vault->filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "file-key");
    // Qt reports the rights of the current user separately from those of the owner. The user bits
    // are masked out, and what is left must be exactly the owner's read and write, so any right
    // for the group or others fails the test.
    EXPECT_EQ(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_FALSE(preferencesFile().contains("file-key"));
    EXPECT_TRUE(controller.keyWhereText().contains(vault->filePath()));
    // A fresh controller over the reloaded preferences gets the key back through the stored
    // reference and the file.
    EXPECT_EQ(RadioRelayController(preferences(), vault).state().key, QStringLiteral("file-key"));
    // An empty key leaves no reference behind.
    ASSERT_TRUE(controller.save(QStringLiteral("https://relay.example"), true, QStringLiteral("  ")));
    EXPECT_EQ(preferences()->getString(QStringLiteral("radio_relay_key_v1")), QString());
}

TEST_F(RadioRelayTest, WhereNoKeyringAnswersTheKeyGoesIntoTheFile) {
    // No session bus: no keyring can answer.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // The variable belongs to the whole process, so its value is kept above and put back as soon
    // as the store call is over.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    auto file = std::make_shared<FileRadioRelayKeyVault>(folder.path());
    // The file vault is what this one falls back on, and the two seconds bound the wait for a
    // keyring.
    KeyringRadioRelayKeyVault vault(file, 2s);
    const auto reference = vault.store(QStringLiteral("no-keyring-key"));
    // Restored before the first assertion, because a fatal one leaves the test at once and the
    // later tests would run without the bus.
    if (!bus.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    ASSERT_TRUE(reference) << reference.errorMessage();
    // The reference is the file vault's own kind, so a later run can tell where the key went. The
    // combined vault must therefore recognise and fetch it as well, which the next lines check.
    EXPECT_EQ(reference.value(), QString::fromLatin1(FileRadioRelayKeyVault::kReference));
    EXPECT_TRUE(vault.holds(reference.value()));
    EXPECT_EQ(vault.fetch(reference.value()).value(), QStringLiteral("no-keyring-key"));
    EXPECT_TRUE(vault.whereText().contains(file->filePath()));
    EXPECT_FALSE(vault.holds(QStringLiteral("plain-old-key")));
}

TEST_F(RadioRelayTest, HealthCheckAgainstALoopbackRelay) {
    ScriptedHttpServer relay;
    ASSERT_TRUE(relay.listening());
    // One reply for each of the four checks below, used in order, so a check that sent a second
    // request would shift the answers of those after it.
    relay.script({ScriptedReply::withStatus(200), ScriptedReply::withStatus(404),
                  ScriptedReply::withStatus(200, 3s), ScriptedReply::endless()});
    // The one-second limit is shorter than the three-second delay of the third reply, so that
    // check must end by itself before any answer comes.
    const RadioRelayHealthLimits quick{2s, 1s, 64 * 1024};
    EXPECT_EQ(testing_support::runTask(checkRadioRelayHealth(relay.baseUrl() + QStringLiteral("//"))),
              QStringLiteral("Сервер на связи \u2713"));
    // The address was given with two trailing slashes, yet the path has a single one, so they are
    // dropped before "/health" is added.
    EXPECT_EQ(relay.requests().value(0).path, QStringLiteral("/health"));
    EXPECT_EQ(testing_support::runTask(checkRadioRelayHealth(relay.baseUrl())), QStringLiteral("Сервер ответил 404"));
    const QString late = testing_support::runTask(checkRadioRelayHealth(relay.baseUrl(), quick));
    EXPECT_TRUE(late.startsWith(QStringLiteral("Не достучались: "))) << late.toStdString();
    // An endless body ends the check with the status it came with, well before the limit.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(testing_support::runTask(checkRadioRelayHealth(relay.baseUrl(), RadioRelayHealthLimits{2s, 8s, 64 * 1024})),
              QStringLiteral("Сервер на связи \u2713"));
    // Six seconds are below the eight-second limit, so the check was not ended by running out of
    // time.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 6s);

    // A blank address gives the same kind of text as a server that can't be reached, so the page
    // needs no separate case for it.
    const QString blank = testing_support::runTask(checkRadioRelayHealth(QStringLiteral("  ")));
    EXPECT_TRUE(blank.startsWith(QStringLiteral("Не достучались: "))) << blank.toStdString();
    // The port is read before the server closes and used afterwards, when nothing listens there
    // any more and the connection is refused.
    const quint16 closedPort = relay.port();
    relay.close();
    const QString refused =
        testing_support::runTask(checkRadioRelayHealth(QStringLiteral("http://127.0.0.1:%1").arg(closedPort)));
    EXPECT_TRUE(refused.startsWith(QStringLiteral("Не достучались: "))) << refused.toStdString();
}

}  // namespace
