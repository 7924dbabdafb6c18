#pragma once
// The desktop home, the root view's home screen: the navigation pane on the left, the pages in
// the middle, the side pane (library, radio, signal path) on the right of wide windows, and the
// transport bar along the bottom. The shown section follows the shared navigation index; a
// section's page is made the first time it is shown or asked for, then kept while hidden. After
// its first frame the home opens the equalizer (or the page the user chose to open on) and starts
// taking the files handed to the program, which become the player's queue. F11 switches
// application fullscreen and Escape leaves it; in EQ fullscreen the equalizer page stands alone
// and Escape leaves that. The window's back press (Escape, the mouse's back button) leaves a
// fullscreen first, then goes to the back handlers that inner screens register while they are
// open.

#include "app/core/navigation/desktop_section.h"
#include "app/core/navigation/navigation_stack.h"
#include "app/features/desktop/domain/shell_layout.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QShortcut;
class QStackedWidget;

namespace torvelina {

class DesktopTransport;
class DesktopIncomingAudio;
class NavigationPane;
class RadioStepper;
class ShellNotice;
class SidePane;

class ShellPage : public QWidget, public BackConsumer {
    Q_OBJECT
public:
    explicit ShellPage(ProviderContainer* container = nullptr, QWidget* parent = nullptr);
    ~ShellPage() override;

    DesktopIncomingAudio* incomingAudio() const { return incoming_; }
    bool firstFrameShown() const { return firstFrameShown_; }
    // The section the desktop opens on has been chosen; a section picked before then is replaced.
    bool startSectionShown() const { return startSectionShown_; }

    DesktopSection section() const { return section_; }
    ShellLayout shellLayout() const { return layout_; }
    bool eqFullscreen() const { return eqFullscreen_; }
    NavigationPane* navigationPane() const { return navigation_; }
    DesktopTransport* transport() const { return transport_; }
    SidePane* sidePane() const { return sidePane_; }
    QStackedWidget* pageStack() const { return stack_; }
    ShellNotice* notice() const { return notice_; }
    // The page of a section (the equalizer page also while it stands alone), made now if it was
    // not yet; none for other sections while the equalizer stands alone.
    QWidget* page(DesktopSection section);

    bool handleBackPress() override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildNormalLayout();
    void tearDownNormalLayout();
    void applySection(int navigationIndex);
    void applyLayout();
    void refreshNavigation();
    void refreshTransport();
    // Tells the engine whether anything shown follows its live telemetry, or only the position.
    void followLiveTelemetry();
    void setEqFullscreen(bool on);
    // Leaves EQ fullscreen, else application fullscreen; false when neither is on.
    bool leaveFullscreen();
    void selectSection(DesktopSection section);
    void afterFirstFrame();
    void showNotice(const QString& text);
    // Shows `now` as a notice when it differs from what was told last (and `showHere` holds).
    void tellNew(std::optional<QString>& told, const std::optional<QString>& now, bool showHere);

    ProviderContainer* container_ = nullptr;
    // Once made, these two are kept for the shell's whole life, EQ fullscreen included.
    QWidget* equalizerPage_ = nullptr;
    QWidget* radioPage_ = nullptr;
    // The pages in the stack; a section not yet shown holds an empty slot there.
    std::array<QWidget*, kDesktopSectionCount> pages_{};
    QWidget* normal_ = nullptr;
    QWidget* pageArea_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    NavigationPane* navigation_ = nullptr;
    QWidget* navigationDivider_ = nullptr;
    QWidget* sideDivider_ = nullptr;
    SidePane* sidePane_ = nullptr;
    DesktopTransport* transport_ = nullptr;
    ShellNotice* notice_ = nullptr;
    QWidget* eqAlone_ = nullptr;
    QShortcut* f11_ = nullptr;
    QShortcut* escape_ = nullptr;
    DesktopIncomingAudio* incoming_ = nullptr;
    std::unique_ptr<RadioStepper> radioStepper_;
    DesktopSection section_ = DesktopSection::library;
    ShellLayout layout_;
    bool appFullscreen_ = false;
    bool eqFullscreen_ = false;
    bool firstFrameShown_ = false;
    bool startSectionShown_ = false;
    Subscription navigationIndex_;
    Subscription visited_;
    Subscription player_;
    Subscription library_;
    // The last player error and scan notice told, so each is told once: a player error only
    // while the player page, which shows its own, is not the one shown.
    struct Told {
        std::optional<QString> playerError;
        std::optional<QString> scanNotice;
    } told_;
    Subscription radio_;
    Subscription appFullscreenState_;
    Subscription eqFullscreenState_;
};

}  // namespace torvelina
