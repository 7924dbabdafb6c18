// Pictures of every section of the desktop home, for a person to look at and to compare between
// builds: each page as the navigation opens it, at 1000 × 700 and at 1920 × 1080, with an empty
// library and nothing playing, so that two runs of one build give the same pictures. Saved where
// TORVELINA_E2E_SCREENSHOTS says, else under <build>/screenshots.

#include "app/core/navigation/navigation_index.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"

#include <QImage>
#include <QStackedWidget>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

class DesktopSectionsScreenshotsTest : public EndToEndTest {};

TEST_F(DesktopSectionsScreenshotsTest, EverySectionAtTwoWindowSizes) {
    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    auto* shell = program.find<ShellPage>(QStringLiteral("windowsShellPage"));
    ASSERT_NE(shell, nullptr);
    auto* stack = program.find<QStackedWidget>(QStringLiteral("windowsPageStack"));
    ASSERT_NE(stack, nullptr);
    ProviderContainer& c = program.container();
    for (const QSize size : {QSize(1000, 700), QSize(1920, 1080)}) {
        program.window().resize(size);
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return shell->width() == size.width(); }, 10s));
        for (const DesktopSection section : kDesktopSections) {
            c.notifier(navigationIndexProvider).set(navigationIndexOf(section));
            QWidget* page = nullptr;
            ASSERT_TRUE(InProcessProgram::waitUntil(
                [&] {
                    page = stack->currentWidget();
                    return page && page == program.page(section) && page->isVisible();
                },
                10s))
                << desktopSectionName(section).toStdString();
            // Every page fills the stack it is shown in.
            EXPECT_EQ(page->size(), stack->size()) << desktopSectionName(section).toStdString();
            InProcessProgram::waitUntil([] { return false; }, 300ms);
            const QImage image = program.screenshot();
            EXPECT_EQ(image.size(), size);
            const QString name = QStringLiteral("desktop_section_%1_%2x%3")
                                     .arg(desktopSectionName(section))
                                     .arg(size.width())
                                     .arg(size.height());
            EXPECT_TRUE(image.save(screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
        }
    }
}

}  // namespace
}  // namespace torvelina::e2e
