// Saves pictures of the shell's screens under <build>/screenshots, for a person to look at (run
// under Xvfb with QT_QPA_PLATFORM=xcb for the real font rendering): every screen in English and
// Russian, the home screen and the language page in every language with a table of its own.

#include "app/app/torvelina_audio_app.h"
#include "app/core/localization/l10n.h"
#include "app/core/localization/language_selection_page.h"
#include "app/core/navigation/navigation_stack.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/core/widgets/torvelina_slider.h"
#include "app/features/library/presentation/widgets/edit_tags_sheet.h"
#include "app/l10n/app_localizations_registry.h"
#include "tests/support/build_folders.h"
#include "tests/support/run_task.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

// mkpath also succeeds when the folder already exists, so this can be called for each picture.
QString shotDir() {
    const QString dir = QString::fromStdString(testing_support::buildFolder() + "/screenshots");
    QDir().mkpath(dir);
    return dir;
}

// Handling one event may post others, such as layout and polish, so several rounds run first. Only
// then is a repaint requested and delivered, so that the picture shows the final layout.
void settle(QWidget* w) {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    w->update();
    QCoreApplication::processEvents();
}

// Returns false for a blank picture as well as for a failed write, so a single expectation at the
// call covers both. The widget must have a size, because the pixel at 0,0 is the reference.
bool saveShot(QWidget* w, const QString& name) {
    settle(w);
    const QImage image = w->grab().toImage();
    // A picture of one flat colour means nothing was drawn.
    bool varied = false;
    const QRgb first = image.pixel(0, 0);
    // Samples every seventh pixel in both directions and stops at the first difference. A 1024 x
    // 720 image at pixel ratio 1 needs at most 147 x 103 samples, instead of over 700,000 pixels.
    for (int y = 0; y < image.height() && !varied; y += 7)
        for (int x = 0; x < image.width() && !varied; x += 7) varied = image.pixel(x, y) != first;
    return varied && image.save(shotDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Fills a sheet with text styles, both slider looks and both button looks, so that one picture
// shows them together. The context widget decides the language of the texts.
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
    // The sliders are only drawn here, so a change is accepted and ignored.
    volume.onChanged = [](double) {};
    volume.semanticLabel = t.navPlayer();
    column->addWidget(new TorvelinaSlider(volume));
    auto* gem = new TorvelinaSlider(volume);
    SliderThemeData gemTheme = SliderThemeData::application();
    gemTheme.thumbShape = GemThumbShape{QColor::fromRgba(0xFFDAA520), 8};
    gem->setSliderTheme(gemTheme);
    // Starts as a copy of the first slider's parameters, so only the value and the spotlight track
    // differ between the two.
    TorvelinaSlider::Params balance = volume;
    balance.value = 0.3;
    balance.spotlightTrack = true;
    gem->setParams(balance);
    column->addWidget(gem);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(t.appTitle());
    auto* other = new QPushButton(t.navSettings());
    other->setProperty("buttonStyle", QStringLiteral("outlined"));
    // The sheet is the context object of the connection, so the lambda cannot run with a dangling
    // reference once the sheet is gone.
    QObject::connect(ok, &QPushButton::clicked, &sheet, [&sheet] { sheet.close(true); });
    buttons->addWidget(ok);
    buttons->addWidget(other);
    column->addLayout(buttons);
    return box;
}

TEST(Screenshots, ShellScreensInEnglishAndRussian) {
    for (const char* code : {"en", "ru"}) {
        testing::TempPreferences prefs;
        // Stored before the root is built, because the window picks its first language from the
        // preferences while it is constructed.
        prefs.store->setString(QStringLiteral("app_locale_preference_v1"), QString::fromLatin1(code));
        TorvelinaAudioApp root(prefs.container());
        root.resize(1024, 720);
        root.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
        const QString lang = QString::fromLatin1(code);
        EXPECT_TRUE(saveShot(&root, QStringLiteral("root_") + lang));

        ASSERT_TRUE(root.navigator().pushNamed(TorvelinaAudioApp::kHomeRoute));
        settle(&root);
        EXPECT_TRUE(saveShot(&root, QStringLiteral("main_") + lang));

        root.navigator().push(SlideRoute{new LanguageSelectionPage(root.container())});
        root.navigator().finishTransition();
        EXPECT_TRUE(saveShot(&root, QStringLiteral("language_") + lang));
        // Back to the main page before the sheets are opened, so that they lie over the same page
        // in both languages.
        root.navigator().pop();
        root.navigator().finishTransition();

        QWidget* page = root.navigator().top();
        showGlassBottomSheet(page, SkinScope::of(page),
                             [page](GlassBottomSheet& sheet) { return sheetContent(sheet, page); });
        EXPECT_TRUE(saveShot(&root, QStringLiteral("glass_sheet_") + lang));
        // Closes the sheet by the same path as the user's back step, leaving the window free for
        // the tag editor.
        root.handleBack();

        // The tag editor after a write that failed: the reason under the fields.
        auto editing =
            library::showEditTagsSheet(page, QStringLiteral("/nonexistent/gone.mp3"),
                                       {QStringLiteral("Title"), QStringLiteral("Artist"), {}, 1999, {}});
        auto* tags = root.findChild<library::EditTagsSheet*>();
        ASSERT_NE(tags, nullptr);
        tags->findChild<QLineEdit*>(QStringLiteral("edit-tags-album"))->setText(QStringLiteral("Album"));
        // The file does not exist, so saving cannot succeed; the editor stays open, and the
        // picture taken next shows it in that state.
        QTest::mouseClick(tags->findChild<QPushButton*>(QStringLiteral("edit-tags-save")), Qt::LeftButton);
        EXPECT_TRUE(saveShot(&root, QStringLiteral("edit_tags_sheet_") + lang));
        root.handleBack();
        // The task can finish only once the editor is closed, hence the step back first. It yields
        // false because no tags were written.
        EXPECT_FALSE(testing_support::runTask(std::move(editing)));
    }
    // The roots are gone by now, but the language they set is process-wide and would carry over to
    // the next test.
    L10n::resetToStartupStateForTests();
}

// Labels and buttons of one line whose text is wider than the room they have: the text is cut.
QStringList overflowingTexts(QWidget* root) {
    QStringList out;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        // Skipped are labels that cannot be cut in this sense: hidden ones, wrapping ones that
        // continue on the next line, empty ones and those showing a picture.
        if (!label->isVisible() || label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        // Compares the width the text needs on one line in the label's own font with the room
        // inside its margins. Text needing 120 pixels in a label with 100 is reported; an exact
        // fit is not.
        if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            out << label->text();
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        // Buttons without text, such as those with an icon alone, have nothing to cut.
        if (!button->isVisible() || button->text().isEmpty()) continue;
        if (button->fontMetrics().horizontalAdvance(button->text()) > button->contentsRect().width())
            out << button->text();
    }
    // The texts themselves are returned, so a failed comparison with the empty list prints which
    // ones do not fit.
    return out;
}

TEST(Screenshots, HomeAndLanguagePageInEveryLanguage) {
    for (const QString& code : l10n::languagesWithOwnTable()) {
        testing::TempPreferences prefs;
        prefs.store->setString(QStringLiteral("app_locale_preference_v1"), code);
        TorvelinaAudioApp root(prefs.container());
        root.resize(1024, 720);
        root.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
        // Stops here if the stored code was not taken up; the pictures would otherwise be saved
        // under the name of a language they do not show.
        ASSERT_EQ(root.languageCode(), code);

        ASSERT_TRUE(root.navigator().pushNamed(TorvelinaAudioApp::kHomeRoute));
        settle(&root);
        EXPECT_TRUE(saveShot(&root, QStringLiteral("home_") + code));
        // Measured after the picture is saved, so the layout has settled and there is an image to
        // look at when a text is too wide.
        EXPECT_EQ(overflowingTexts(&root), QStringList()) << code.toStdString() << " home";

        root.navigator().push(SlideRoute{new LanguageSelectionPage(root.container())});
        root.navigator().finishTransition();
        EXPECT_TRUE(saveShot(&root, QStringLiteral("language_page_") + code));
        EXPECT_EQ(overflowingTexts(&root), QStringList()) << code.toStdString() << " language page";
        // The lower half of the list holds the Asian scripts' own names.
        for (QScrollArea* scroll : root.navigator().top()->findChildren<QScrollArea*>())
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        EXPECT_TRUE(saveShot(&root, QStringLiteral("language_page_end_") + code));
    }
    L10n::resetToStartupStateForTests();
}

}  // namespace
}  // namespace torvelina
