// Saves pictures of the shell's screens in every language with a table of its own under
// <build>/screenshots, for a person to look at (run under Xvfb with QT_QPA_PLATFORM=xcb for the
// real font rendering).

#include "app/app/torvelina_audio_app.h"
#include "app/core/localization/l10n.h"
#include "app/core/localization/language_selection_page.h"
#include "app/core/navigation/navigation_stack.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/core/widgets/torvelina_slider.h"
#include "app/l10n/app_localizations_registry.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

QString shotDir() {
    const QString dir = QStringLiteral(TORVELINA_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    return dir;
}

void settle(QWidget* w) {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    w->update();
    QCoreApplication::processEvents();
}

bool saveShot(QWidget* w, const QString& name) {
    settle(w);
    const QImage image = w->grab().toImage();
    // A picture of one flat colour means nothing was drawn.
    bool varied = false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height() && !varied; y += 7)
        for (int x = 0; x < image.width() && !varied; x += 7) varied = image.pixel(x, y) != first;
    return varied && image.save(shotDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QWidget* sheetContent(GlassBottomSheet& sheet, QWidget* context) {
    const AppLocalizations& t = AppLocalizations::of(context);
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(12);
    auto* title = new QLabel(t.navPlayer());
    title->setProperty("textStyle", QStringLiteral("displaySmall"));
    column->addWidget(title);
    for (const PlayerSkin& skin : PlayerSkin::all()) {
        auto* row = new QLabel(skin.icon + QStringLiteral("  ") + skin.name() + QStringLiteral(" — ") +
                               skin.description());
        row->setProperty("textStyle", QStringLiteral("bodyLarge"));
        column->addWidget(row);
    }
    TorvelinaSlider::Params volume;
    volume.value = 0.62;
    volume.onChanged = [](double) {};
    volume.semanticLabel = t.navPlayer();
    column->addWidget(new TorvelinaSlider(volume));
    auto* gem = new TorvelinaSlider(volume);
    SliderThemeData gemTheme = SliderThemeData::application();
    gemTheme.thumbShape = GemThumbShape{QColor::fromRgba(0xFFDAA520), 8};
    gem->setSliderTheme(gemTheme);
    TorvelinaSlider::Params balance = volume;
    balance.value = 0.3;
    balance.spotlightTrack = true;
    gem->setParams(balance);
    column->addWidget(gem);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(t.appTitle());
    auto* other = new QPushButton(t.navSettings());
    other->setProperty("buttonStyle", QStringLiteral("outlined"));
    QObject::connect(ok, &QPushButton::clicked, &sheet, [&sheet] { sheet.close(true); });
    buttons->addWidget(ok);
    buttons->addWidget(other);
    column->addLayout(buttons);
    return box;
}

TEST(Screenshots, ShellScreensInEveryLanguage) {
    for (const QString& lang : l10n::languagesWithOwnTable()) {
        testing::TempPreferences prefs;
        prefs.store->setString(QStringLiteral("app_locale_preference_v1"), lang);
        TorvelinaAudioApp root(prefs.container());
        root.resize(1024, 720);
        root.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
        EXPECT_TRUE(saveShot(&root, QStringLiteral("root_") + lang));

        ASSERT_TRUE(root.navigator().pushNamed(TorvelinaAudioApp::kHomeRoute));
        settle(&root);
        EXPECT_TRUE(saveShot(&root, QStringLiteral("main_") + lang));

        root.navigator().push(SlideRoute{new LanguageSelectionPage(root.container())});
        root.navigator().finishTransition();
        EXPECT_TRUE(saveShot(&root, QStringLiteral("language_") + lang));
        root.navigator().pop();
        root.navigator().finishTransition();

        QWidget* page = root.navigator().top();
        showGlassBottomSheet(page, SkinScope::of(page),
                             [page](GlassBottomSheet& sheet) { return sheetContent(sheet, page); });
        EXPECT_TRUE(saveShot(&root, QStringLiteral("glass_sheet_") + lang));
        root.handleBack();
    }
    L10n::resetToStartupStateForTests();
}

}  // namespace
}  // namespace torvelina
