// The two fullscreen modes on a real X display with a window manager: F11 makes the program's
// window cover its monitor without a frame and F11 again brings it back where it was, at its
// size; EQ fullscreen does the same for the equalizer alone and Escape leaves it. The case runs
// itself again under its own Xvfb display (with openbox as the window manager) when this process
// draws offscreen. Screenshots of the display in each mode are kept for a person to look at.

#include "app/features/desktop/presentation/navigation_pane.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "app/features/window/presentation/next_rendered_frame.h"
#include "app/features/window/presentation/providers/fullscreen_providers.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"
#include "platform/state/provider_container.h"
#include "support/run_task.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

constexpr const char* kOnOwnDisplay = "TORVELINA_E2E_OWN_DISPLAY";
constexpr QSize kDisplaySize(1600, 900);

// Runs the named case of this executable under a fresh Xvfb display with a window manager;
// returns its output when it fails, nothing when it passes.
std::optional<QString> runOnOwnDisplay(const QString& testName) {
    const QString self = QCoreApplication::applicationFilePath();
    // The case starts once the window manager has come up, so the window is managed from the start.
    const QString script = QStringLiteral(
        "ready=$(mktemp -u); openbox --startup \"touch $ready\" >/dev/null 2>&1 & "
        "while [ ! -e \"$ready\" ]; do sleep 0.05; done; rm -f \"$ready\"; "
        "exec \"$0\" --gtest_filter=\"$1\"");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(kOnOwnDisplay), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("xvfb-run"),
                {QStringLiteral("-a"), QStringLiteral("-s"),
                 QStringLiteral("-screen 0 %1x%2x24").arg(kDisplaySize.width()).arg(kDisplaySize.height()),
                 QStringLiteral("sh"), QStringLiteral("-c"), script, self, testName});
    if (!child.waitForStarted(10000)) return QStringLiteral("xvfb-run could not be started");
    if (!child.waitForFinished(180000)) {
        child.kill();
        child.waitForFinished();
        return QStringLiteral("timed out:\n") + QString::fromLocal8Bit(child.readAll());
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    // A filter that matched nothing passes too: the case must have run.
    const bool ran = output.contains(QStringLiteral("[  PASSED  ] 1 test."));
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && ran) return std::nullopt;
    return output;
}

class WindowModesTest : public EndToEndTest {
protected:
    bool onOwnDisplay() const {
        return qEnvironmentVariableIsSet(kOnOwnDisplay) &&
               QGuiApplication::platformName() == QLatin1String("xcb");
    }
    void keepScreenshot(const QString& name) {
        // The whole display, as the window manager shows it, once the window has drawn what the
        // change laid out.
        for (int frame = 0; frame < 2; ++frame) testing_support::runTask(nextRenderedFrame());
        const QImage picture = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        EXPECT_FALSE(picture.isNull());
        EXPECT_TRUE(
            picture.save(screenshotDir() + QStringLiteral("/window_mode_") + name + QStringLiteral(".png")));
    }
    // Waits until no change is running and the window has settled in the wanted form.
    bool settles(InProcessProgram& program, const std::function<bool()>& shown) {
        ProviderContainer& c = program.container();
        return InProcessProgram::waitUntil(
            [&] { return !c.read(fullscreenVisualsSuspendedProvider) && shown(); }, 20s);
    }
};

TEST_F(WindowModesTest, F11AndEqFullscreenCoverTheMonitorAndGiveTheWindowBackWhereItWas) {
    if (!onOwnDisplay()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto failure =
            runOnOwnDisplay(QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.') + info->name());
        EXPECT_FALSE(failure.has_value()) << failure.value_or(QString()).toStdString();
        return;
    }
    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    QWidget& window = program.window();
    auto* home = program.find<ShellPage>(QStringLiteral("windowsShellPage"));
    ASSERT_NE(home, nullptr);
    ProviderContainer& c = program.container();
    const QRect monitor = window.screen()->geometry();
    ASSERT_EQ(monitor.size(), kDisplaySize);

    // The window manager places the window; that is where it must come back to.
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] {
            return window.windowHandle() && window.windowHandle()->isExposed() && window.isActiveWindow();
        },
        20s));
    // The window manager adds its frame after mapping the window; give it a moment to finish.
    InProcessProgram::waitUntil([] { return false; }, 300ms);
    const QRect windowed = window.geometry();
    ASSERT_LT(windowed.width(), monitor.width());
    keepScreenshot(QStringLiteral("windowed"));

    QTest::keyClick(home, Qt::Key_F11);
    ASSERT_TRUE(settles(program, [&] { return window.isFullScreen() && window.geometry() == monitor; }))
        << "geometry " << window.geometry().width() << "x" << window.geometry().height();
    EXPECT_TRUE(c.read(appFullscreenProvider));
    EXPECT_NE(home->navigationPane(), nullptr);
    keepScreenshot(QStringLiteral("app_fullscreen"));

    QTest::keyClick(home, Qt::Key_F11);
    ASSERT_TRUE(settles(program, [&] { return !window.isFullScreen() && window.geometry() == windowed; }))
        << "geometry " << window.geometry().x() << "," << window.geometry().y() << " "
        << window.geometry().width() << "x" << window.geometry().height();
    EXPECT_FALSE(c.read(appFullscreenProvider));

    // EQ fullscreen from the windowed form: the window goes fullscreen with the equalizer alone.
    c.notifier(eqFullscreenProvider).toggle();
    ASSERT_TRUE(settles(program, [&] { return window.isFullScreen() && home->eqFullscreen(); }));
    EXPECT_EQ(window.geometry(), monitor);
    EXPECT_EQ(home->navigationPane(), nullptr);
    keepScreenshot(QStringLiteral("eq_fullscreen"));
    QTest::keyClick(home, Qt::Key_Escape);
    ASSERT_TRUE(settles(program, [&] { return !window.isFullScreen() && !home->eqFullscreen(); }));
    EXPECT_EQ(window.geometry(), windowed);
    EXPECT_NE(home->navigationPane(), nullptr);

    // EQ fullscreen over application fullscreen changes the layout alone; the window stays.
    QTest::keyClick(home, Qt::Key_F11);
    ASSERT_TRUE(settles(program, [&] { return window.isFullScreen() && window.geometry() == monitor; }));
    c.notifier(eqFullscreenProvider).toggle();
    ASSERT_TRUE(settles(program, [&] { return home->eqFullscreen(); }));
    EXPECT_TRUE(window.isFullScreen());
    c.notifier(eqFullscreenProvider).toggle();
    ASSERT_TRUE(settles(program, [&] { return !home->eqFullscreen(); }));
    EXPECT_TRUE(window.isFullScreen());
    QTest::keyClick(home, Qt::Key_Escape);
    ASSERT_TRUE(settles(program, [&] { return !window.isFullScreen() && window.geometry() == windowed; }));
    keepScreenshot(QStringLiteral("windowed_again"));
    // Back in the narrow window the navigation is compact again, its icons inside the pane.
    NavigationPane* navigation = home->navigationPane();
    ASSERT_NE(navigation, nullptr);
    EXPECT_LE(navigation->button(DesktopSection::library)->width(), navigation->width());
}

}  // namespace
}  // namespace torvelina::e2e
