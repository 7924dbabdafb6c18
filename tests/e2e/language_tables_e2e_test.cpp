// The real start-up path shows each language's own texts: the language chosen in an earlier
// run is read from the preferences file in a temporary home, and the home screen that follows
// speaks it.

#include "app/app/torvelina_audio_app.h"
#include "app/core/localization/l10n.h"
#include "app/core/navigation/navigation_stack.h"
#include "app/features/main/presentation/custom_bottom_nav_bar.h"
#include "app/main/app_startup.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace torvelina {
namespace {

// HOME and the XDG folders in a temporary folder for as long as the object lives.
class TemporaryHome {
public:
    TemporaryHome() {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            saved_.push_back({name, qgetenv(name)});
        qputenv("HOME", QFile::encodeName(dir_.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path() + "/data"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path() + "/config"));
    }
    ~TemporaryHome() {
        for (const auto& [name, value] : saved_) qputenv(name, value);
    }
    QString dataFolder() const { return dir_.path() + "/data/torvelina-audio"; }

private:
    QTemporaryDir dir_;
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

// What an earlier run leaves behind after the user chose `code` on the language page.
void writeChosenLanguage(const QString& dataFolder, const char* code) {
    ASSERT_TRUE(QDir().mkpath(dataFolder));
    QFile file(dataFolder + "/torvelina_preferences.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(R"({"torvapp.app_locale_preference_v1": ")") + code + "\"}");
}

QStringList visibleLabelTexts(QWidget* root) {
    QStringList out;
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisible()) out << label->text();
    return out;
}

TEST(LanguageTablesE2e, TheChosenLanguageSpeaksOnTheHomeScreen) {
    struct Case {
        const char* code;
        const char* music;    // the first item of the bottom bar
        const char* library;  // the heading of the home screen
    };
    const Case cases[] = {
        {"de", "Musik", "Mediathek"},  {"es", "Música", "Mediateca"},  {"fr", "Musique", "Bibliothèque"},
        {"it", "Musica", "Libreria"},  {"pl", "Muzyka", "Biblioteka"}, {"pt", "Música", "Midiateca"},
        {"ro", "Muzică", "Mediatecă"}, {"tr", "Müzik", "Kitaplık"},
    };
    for (const Case& c : cases) {
        TemporaryHome home;
        writeChosenLanguage(home.dataFolder(), c.code);
        const StartupOutcome outcome = runApplicationStartup(StartupEnvironment::standard());
        std::unique_ptr<QWidget> root(outcome.root);
        ASSERT_TRUE(outcome.errorText.isEmpty()) << outcome.errorText.toStdString();
        auto* app = qobject_cast<TorvelinaAudioApp*>(root.get());
        ASSERT_NE(app, nullptr) << c.code;
        app->resize(1024, 720);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app));
        EXPECT_EQ(app->languageCode(), QString::fromLatin1(c.code));

        ASSERT_TRUE(app->navigator().pushNamed(TorvelinaAudioApp::kHomeRoute));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        const auto bars = app->findChildren<CustomBottomNavBar*>();
        ASSERT_EQ(bars.size(), 1) << c.code;
        EXPECT_EQ(bars.front()->labelOf(0), QString::fromUtf8(c.music)) << c.code;
        EXPECT_TRUE(visibleLabelTexts(app).contains(QString::fromUtf8(c.library)))
            << c.code << ": " << visibleLabelTexts(app).join(" | ").toStdString();
    }
    L10n::resetToStartupStateForTests();
}

}  // namespace
}  // namespace torvelina
