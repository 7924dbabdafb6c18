#pragma once
// The desktop home, the root view's home screen: the navigation pane on the left, the pages in
// the middle, the side pane (library, radio, signal path) on the right of wide windows, and the
// transport bar along the bottom. The shown section follows the shared navigation index; the
// nine pages are made once and kept, hidden ones included. After its first frame the home opens
// the equalizer and starts taking the files handed to the program, which become the player's
// queue. F11 switches application fullscreen and Escape leaves it; in EQ fullscreen the
// equalizer page stands alone and Escape leaves that.

#include "app/features/windows/domain/windows_section.h"
#include "app/features/windows/domain/windows_shell_layout.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class QShortcut;
class QStackedWidget;

namespace torvelina {

class WindowsDesktopTransport;
class WindowsIncomingAudio;
class WindowsNavigationPane;
class WindowsRadioStepper;
class WindowsShellNotice;
class WindowsSidePane;

class WindowsShellPage : public QWidget {
    Q_OBJECT
public:
    explicit WindowsShellPage(ProviderContainer* container = nullptr, QWidget* parent = nullptr);
    ~WindowsShellPage() override;

    WindowsIncomingAudio* incomingAudio() const { return incoming_; }
    bool firstFrameShown() const { return firstFrameShown_; }

    WindowsSection section() const { return section_; }
    WindowsShellLayout shellLayout() const { return layout_; }
    bool eqFullscreen() const { return eqFullscreen_; }
    WindowsNavigationPane* navigationPane() const { return navigation_; }
    WindowsDesktopTransport* transport() const { return transport_; }
    WindowsSidePane* sidePane() const { return sidePane_; }
    QStackedWidget* pageStack() const { return stack_; }
    WindowsShellNotice* notice() const { return notice_; }
    // The page of a section (the equalizer page also while it stands alone).
    QWidget* page(WindowsSection section) const;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildNormalLayout();
    void tearDownNormalLayout();
    void applySection(int navigationIndex);
    void applyLayout();
    void refreshNavigation();
    void refreshTransport();
    void setEqFullscreen(bool on);
    void selectSection(WindowsSection section);
    void afterFirstFrame();
    void showNotice(const QString& text);

    ProviderContainer* container_ = nullptr;
    QWidget* equalizerPage_ = nullptr;
    std::array<QWidget*, kWindowsSectionCount> pages_{};
    QWidget* normal_ = nullptr;
    QWidget* pageArea_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    WindowsNavigationPane* navigation_ = nullptr;
    QWidget* navigationDivider_ = nullptr;
    QWidget* sideDivider_ = nullptr;
    WindowsSidePane* sidePane_ = nullptr;
    WindowsDesktopTransport* transport_ = nullptr;
    WindowsShellNotice* notice_ = nullptr;
    QWidget* eqAlone_ = nullptr;
    QShortcut* f11_ = nullptr;
    QShortcut* escape_ = nullptr;
    WindowsIncomingAudio* incoming_ = nullptr;
    std::unique_ptr<WindowsRadioStepper> radioStepper_;
    WindowsSection section_ = WindowsSection::library;
    WindowsShellLayout layout_;
    bool appFullscreen_ = false;
    bool eqFullscreen_ = false;
    bool firstFrameShown_ = false;
    Subscription navigationIndex_;
    Subscription player_;
    Subscription radio_;
    Subscription appFullscreenState_;
    Subscription eqFullscreenState_;
};

}  // namespace torvelina
