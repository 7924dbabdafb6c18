#pragma once
// The application's root view: it chooses the language, the theme and the skin, shows the
// home screen on the page stack, keeps sheets and dialogs in an in-window layer and the
// ringing-alarm layer above everything, and turns Escape and the mouse's back button into
// the back press.

#include "app/app/playback_follow_ups.h"
#include "app/core/localization/app_locale_preference.h"
#include "app/core/localization/localization_scope.h"
#include "app/core/navigation/back_handlers.h"
#include "app/core/theme/torvelina_theme.h"
#include "app/features/main/presentation/main_page_services.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace torvelina {

class NavigationStack;
class OverlayLayer;
class SkinScope;

// What the system gives the root view, and screens a test shows in place of the real ones.
struct RootViewOptions {
    std::optional<double> systemTextScale;        // none: from the screen
    std::optional<QStringList> systemLocales;     // none: the system's preferred languages
    std::function<QWidget*()> buildHome;          // none: the desktop shell page
    std::function<QWidget*()> buildAlarmOverlay;  // none: the ringing-alarm overlay
    MainPageServices mainPage;                    // members left empty are fed from the providers
};

class TorvelinaAudioApp : public LocalizationScope {
    Q_OBJECT
public:
    static inline const QString kHomeRoute = QStringLiteral("/home");

    // Start-up's container. The player, the output settings and the loudness alignment come into
    // being here: the player restores the saved queue (and plays it when asked to). Fails with the
    // failing provider's error (the preferences, the engine channel) when start-up lacks one.
    explicit TorvelinaAudioApp(std::shared_ptr<ProviderContainer> container, RootViewOptions options = {},
                               QWidget* parent = nullptr);
    ~TorvelinaAudioApp() override;

    ProviderContainer& container() const { return *container_; }
    NavigationStack& navigator() const { return *navigator_; }
    OverlayLayer& overlays() const { return *overlays_; }
    QWidget* alarmOverlay() const { return alarmOverlay_; }
    SkinScope& skinScope() const { return *skinScope_; }
    PlaybackFollowUps& followUps() { return *followUps_; }
    const ThemeData& theme() const { return theme_; }
    double textScale() const { return textScale_; }
    // The language in force ("en", "ru" ...).
    QString languageCode() const;

    // The back press: the newest sheet or dialog first, then the page stack.
    bool handleBack();

    // A stored box that could only be found unreadable after the window showed: the start-up
    // error screen stands over every page, as it would have in place of them. A ringing alarm
    // stays above it.
    void showStartupFailure(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLocale(AppLocalePreference choice);
    void startLongLivedServices();
    // What the first frame does not show starts once it is up.
    void startAfterFirstFrame();
    void wirePlaybackFollowUps();
    // The window's close request runs the exit command first; false lets the close through.
    bool holdCloseForExit();
    // Tells the engine whether the window is shown (not hidden, not minimised).
    void followWindowShown();

    std::shared_ptr<ProviderContainer> container_;
    RootViewOptions options_;
    ThemeData theme_;
    double textScale_ = 1.0;
    SkinScope* skinScope_ = nullptr;
    NavigationStack* navigator_ = nullptr;
    OverlayLayer* overlays_ = nullptr;
    QWidget* alarmOverlay_ = nullptr;
    PlaybackFollowUps* followUps_ = nullptr;
    bool windowShown_ = true;
    bool firstFrameUp_ = false;
    Subscription skin_;
    Subscription locale_;
    Subscription player_;
};

}  // namespace torvelina
