#include "app/app/torvelina_audio_app.h"

#include "app/app/text_scale.h"
#include "app/core/localization/app_locale_controller.h"
#include "app/core/localization/l10n.h"
#include "app/core/localization/resolve_supported_app_locale.h"
#include "app/core/navigation/navigation_stack.h"
#include "app/core/navigation/overlay_layer.h"
#include "app/core/skins/skin_notifier.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/theme/app_fonts.h"
#include "app/features/alarm/presentation/ringing_alarm_overlay.h"
#include "app/features/main/presentation/main_page.h"
#include "app/features/windows/presentation/windows_shell_page.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QScreen>

#include <stdexcept>

namespace torvelina {

namespace {

std::shared_ptr<ProviderContainer> checked(std::shared_ptr<ProviderContainer> container) {
    if (!container) throw std::logic_error("TorvelinaAudioApp: no provider container");
    // Fails with the provider's own text when start-up handed over no preferences.
    (void)container->read(sharedPreferencesProvider);
    return container;
}

}  // namespace

TorvelinaAudioApp::TorvelinaAudioApp(std::shared_ptr<ProviderContainer> container, RootViewOptions options,
                                     QWidget* parent)
    : LocalizationScope(parent),
      container_(checked(std::move(container))),
      options_(std::move(options)),
      theme_(TorvelinaTheme::darkTheme()) {
    setObjectName(QStringLiteral("torvelinaAudioApp"));
    AppFonts::ensureLoaded();
    textScale_ =
        clampTextScale(options_.systemTextScale.value_or(systemTextScale(QGuiApplication::primaryScreen())));
    setPalette(theme_.palette);
    setAutoFillBackground(true);
    setStyleSheet(theme_.styleSheet(textScale_));
    setFont(theme_.bodyMedium.font(textScale_));
    setFocusPolicy(Qt::StrongFocus);

    locale_ =
        container_->watch(appLocaleProvider, [this](AppLocalePreference choice) { applyLocale(choice); });

    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    skinScope_ = new SkinScope(container_->read(skinProvider), this);
    outer->addWidget(skinScope_, 0, 0);
    skin_ = container_->listen(skinProvider, [this](const PlayerSkin& skin) { skinScope_->setSkin(skin); });

    // Pages, then sheets and dialogs, then the alarm layer on top of all of them.
    auto* layers = new QGridLayout(skinScope_);
    layers->setContentsMargins(0, 0, 0, 0);
    navigator_ = new NavigationStack(skinScope_);
    layers->addWidget(navigator_, 0, 0);
    overlays_ = new OverlayLayer(skinScope_);
    alarmOverlay_ = options_.buildAlarmOverlay ? options_.buildAlarmOverlay() : new RingingAlarmOverlay;
    alarmOverlay_->setParent(skinScope_);
    layers->addWidget(alarmOverlay_, 0, 0);
    alarmOverlay_->raise();

    navigator_->setRoutes({{kHomeRoute, [this] {
                                return static_cast<QWidget*>(
                                    new MainPage(*container_, BackHandlers::shared(), options_.mainPage));
                            }}});
    navigator_->setHome(options_.buildHome ? options_.buildHome() : new WindowsShellPage);

    followUps_ = new PlaybackFollowUps(options_.followUps, options_.initialPlayerState, this);
    if (options_.startBackgroundServices) options_.startBackgroundServices();

    // Back presses come from wherever the focus is.
    qApp->installEventFilter(this);
}

TorvelinaAudioApp::~TorvelinaAudioApp() = default;

QString TorvelinaAudioApp::languageCode() const { return table() ? table()->localeName() : QString(); }

void TorvelinaAudioApp::applyLocale(AppLocalePreference choice) {
    const std::optional<QString> chosen = appLocaleOf(choice);
    const QString code =
        chosen ? *chosen
               : resolveSupportedAppLocale(options_.systemLocales.value_or(QLocale::system().uiLanguages()),
                                           AppLocalizations::supportedLocales());
    auto table = lookupAppLocalizations(code);
    if (!table.ok()) table = lookupAppLocalizations(u"en");
    if (!table.ok()) return;
    AppFonts::useLanguage(table.value()->localeName());
    // The holder first: code without a widget at hand reads the same language.
    L10n::sync(table.value());
    setTable(table.value());
    setWindowTitle(table.value()->appTitle());
}

bool TorvelinaAudioApp::handleBack() {
    if (overlays_->dismissTop()) return true;
    return navigator_->handleBack();
}

void TorvelinaAudioApp::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        handleBack();
        event->accept();
        return;
    }
    LocalizationScope::keyPressEvent(event);
}

void TorvelinaAudioApp::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::BackButton) {
        handleBack();
        event->accept();
        return;
    }
    LocalizationScope::mousePressEvent(event);
}

bool TorvelinaAudioApp::eventFilter(QObject* watched, QEvent* event) {
    // The mouse's back button over any widget of this window.
    if (event->type() == QEvent::MouseButtonPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && static_cast<QMouseEvent*>(event)->button() == Qt::BackButton &&
            (widget == this || isAncestorOf(widget))) {
            handleBack();
            return true;
        }
    }
    return LocalizationScope::eventFilter(watched, event);
}

}  // namespace torvelina
