#include "app/features/desktop/presentation/shell_page.h"

#include "app/core/localization/l10n.h"
#include "app/core/navigation/back_handlers_provider.h"
#include "app/core/navigation/navigation_index.h"
#include "app/core/services/binary_messenger_provider.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/storage/storage_notices.h"
#include "app/features/desktop/domain/live_telemetry.h"
#include "app/features/desktop/presentation/desktop_incoming_audio.h"
#include "app/features/desktop/presentation/desktop_transport.h"
#include "app/features/desktop/presentation/navigation_pane.h"
#include "app/features/desktop/presentation/providers/waveform_service_provider.h"
#include "app/features/desktop/presentation/shell_notice.h"
#include "app/features/desktop/presentation/shell_pages.h"
#include "app/features/desktop/presentation/side_pane.h"
#include "app/features/desktop/presentation/waveform_seek_bar.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/main/presentation/start_tab.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/playback/presentation/providers/player_service_providers.h"
#include "app/features/radio/presentation/providers/play_radio_station.h"
#include "app/features/radio/presentation/providers/radio_provider.h"
#include "app/features/radio/presentation/providers/station_cycle.h"
#include "app/features/radio/presentation/radio_stepper.h"
#include "app/features/settings/presentation/providers/startup_section_notifier.h"
#include "app/features/window/presentation/providers/fullscreen_providers.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/async_tasks.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPainter>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace torvelina {

namespace {

// A thin vertical rule between the columns of the home.
class ColumnRule : public QWidget {
public:
    explicit ColumnRule(QWidget* parent) : QWidget(parent) { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor line = SkinScope::of(this).border;
        line.setAlphaF(0.85);
        p.fillRect(rect(), line);
    }
};

// Holds one page on the skin's background; the background is made anew when the skin changes.
class SkinBackdrop : public QWidget {
public:
    explicit SkinBackdrop(QWidget* content, QWidget* parent) : QWidget(parent), content_(content) {
        auto* layout = new QGridLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        rewrap();
    }
    void rewrap() {
        QWidget* next = SkinScope::of(this).backgroundBuilder.wrap(content_, this);
        layout()->addWidget(next);
        if (wrapper_) wrapper_->deleteLater();
        wrapper_ = next;
    }
    // Lets the content go before the backdrop is deleted.
    QWidget* release() {
        content_->setParent(nullptr);
        return content_;
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == SkinScope::changedEventType()) rewrap();
        return QWidget::event(event);
    }

private:
    QWidget* content_;
    QPointer<QWidget> wrapper_;
};

template <class T>
void detach(QCoro::Task<T> task, const char* what) {
    startDetached(std::move(task), what);
}

}  // namespace

ShellPage::ShellPage(ProviderContainer* container, QWidget* parent) : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("windowsShellPage"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildNormalLayout();

    f11_ = new QShortcut(QKeySequence(Qt::Key_F11), this);
    f11_->setContext(Qt::WindowShortcut);
    connect(f11_, &QShortcut::activated, this, [this] {
        // In EQ fullscreen only Escape counts.
        if (eqFullscreen_ || !container_) return;
        container_->notifier(appFullscreenProvider).toggle();
    });
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape_->setContext(Qt::WindowShortcut);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, [this] { leaveFullscreen(); });

    if (!container_) {
        applySection(0);
        return;
    }
    navigationIndex_ = container_->watch(navigationIndexProvider, [this](int index) { applySection(index); });
    player_ = container_->listen(playback::playerProvider, [this](const playback::PlayerState& state) {
        refreshTransport();
        tellNew(told_.playerError, state.errorMessage(), section_ != DesktopSection::player);
    });
    appFullscreenState_ = container_->watch(appFullscreenProvider, [this](bool on) {
        appFullscreen_ = on;
        escape_->setEnabled(appFullscreen_ || eqFullscreen_);
        refreshNavigation();
    });
    eqFullscreenState_ = container_->watch(eqFullscreenProvider, [this](bool on) { setEqFullscreen(on); });
}

ShellPage::~ShellPage() = default;

void ShellPage::buildNormalLayout() {
    normal_ = new QWidget(this);
    normal_->setObjectName(QStringLiteral("windowsShellNormal"));
    auto* column = new QVBoxLayout(normal_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    navigation_ = new NavigationPane(normal_);
    row->addWidget(navigation_);
    navigationDivider_ = new ColumnRule(normal_);
    row->addWidget(navigationDivider_);

    stack_ = new QStackedWidget;
    stack_->setObjectName(QStringLiteral("windowsPageStack"));
    // Each page is made when first shown (see page()): making and styling all of them at start
    // cost much of the start-up time, and memory for pages that may never be opened.
    for (int i = 0; i < kDesktopSectionCount; ++i) stack_->addWidget(new QWidget);
    pageArea_ = new SkinBackdrop(stack_, normal_);
    pageArea_->setObjectName(QStringLiteral("windowsPageArea"));
    row->addWidget(pageArea_, 1);

    sideDivider_ = new ColumnRule(normal_);
    row->addWidget(sideDivider_);
    sidePane_ = new SidePane(container_, normal_);
    row->addWidget(sidePane_);
    column->addLayout(row, 1);

    transport_ = new DesktopTransport(
        container_ ? container_->read(desktopWaveformServiceProvider).get() : nullptr, normal_);
    column->addWidget(transport_);
    // The position poll follows the seek bar's width: its playhead moves a pixel at a time.
    if (QWidget* seekBar = transport_->seekBar()) seekBar->installEventFilter(this);
    static_cast<QVBoxLayout*>(layout())->addWidget(normal_);
    // Made anew after EQ fullscreen, while the home is already on screen.
    normal_->show();

    notice_ = new ShellNotice(normal_);
    if (incoming_) incoming_->setSkippedNotice([this](const QString& text) { showNotice(text); });
    applyLayout();
}

void ShellPage::tearDownNormalLayout() {
    if (!normal_) return;
    // The equalizer page outlives the normal layout: it moves to EQ fullscreen.
    if (equalizerPage_) {
        stack_->removeWidget(equalizerPage_);
        equalizerPage_->setParent(this);
    }
    // So does the radio page, which keeps its search, scroll position and order.
    if (radioPage_) {
        stack_->removeWidget(radioPage_);
        radioPage_->hide();
        radioPage_->setParent(this);
    }
    delete normal_;
    normal_ = nullptr;
    pageArea_ = nullptr;
    stack_ = nullptr;
    navigation_ = nullptr;
    navigationDivider_ = nullptr;
    sideDivider_ = nullptr;
    sidePane_ = nullptr;
    transport_ = nullptr;
    notice_ = nullptr;
    pages_.fill(nullptr);
}

QWidget* ShellPage::page(DesktopSection section) {
    const auto index = std::size_t(sectionIndex(section));
    if (QWidget* built = pages_[index]) return built;
    // A page is made in the stack that shows it: one moved into the styled tree afterwards has the
    // style sheet applied to all of it again. Without the stack (EQ fullscreen) the equalizer page
    // is held by the shell, as when it leaves the stack.
    if (section == DesktopSection::equalizer && !equalizerPage_)
        equalizerPage_ = buildShellPage(section, container_, stack_ ? static_cast<QWidget*>(stack_) : this);
    if (!stack_) return section == DesktopSection::equalizer ? equalizerPage_ : nullptr;
    if (section == DesktopSection::radio && !radioPage_)
        radioPage_ = buildShellPage(section, container_, stack_);
    QWidget* made = section == DesktopSection::equalizer ? equalizerPage_
                    : section == DesktopSection::radio   ? radioPage_
                                                         : buildShellPage(section, container_, stack_);
    // The page takes its slot's place; a slot that was shown hands that over first.
    QWidget* slot = stack_->widget(int(index));
    const bool slotShown = stack_->currentWidget() == slot;
    stack_->insertWidget(int(index), made);
    if (slotShown) stack_->setCurrentWidget(made);
    stack_->removeWidget(slot);
    delete slot;
    pages_[index] = made;
    return made;
}

bool ShellPage::leaveFullscreen() {
    if (!container_) return false;
    if (eqFullscreen_) {
        container_->notifier(eqFullscreenProvider).setFullscreen(false);
        return true;
    }
    if (appFullscreen_) {
        container_->notifier(appFullscreenProvider).setFullscreen(false);
        return true;
    }
    return false;
}

bool ShellPage::handleBackPress() {
    if (leaveFullscreen()) return true;
    return container_ && container_->read(backHandlersProvider)->handle();
}

void ShellPage::setEqFullscreen(bool on) {
    escape_->setEnabled(appFullscreen_ || on);
    if (on == eqFullscreen_) return;
    eqFullscreen_ = on;
    auto* top = static_cast<QVBoxLayout*>(layout());
    if (on) {
        // Every page but the equalizer goes; they come back fresh when EQ fullscreen ends.
        tearDownNormalLayout();
        eqAlone_ = new SkinBackdrop(page(DesktopSection::equalizer), this);
        eqAlone_->setObjectName(QStringLiteral("windowsEqFullscreen"));
        top->addWidget(eqAlone_);
        equalizerPage_->show();
        eqAlone_->show();
        followLiveTelemetry();
        return;
    }
    if (eqAlone_) {
        static_cast<SkinBackdrop*>(eqAlone_)->release();
        equalizerPage_->setParent(this);
        delete eqAlone_;
        eqAlone_ = nullptr;
    }
    buildNormalLayout();
    if (container_) applySection(container_->read(navigationIndexProvider));
}

void ShellPage::applySection(int navigationIndex) {
    section_ = desktopSectionForNavigationIndex(navigationIndex);
    if (!stack_) return;
    // The window appears only after its first frame, and the start page replaces that frame's
    // section at once: until then the section's empty slot stands in, as no one sees the page.
    stack_->setCurrentWidget(startSectionShown_ ? page(section_) : stack_->widget(sectionIndex(section_)));
    applyLayout();
    refreshNavigation();
    refreshTransport();
}

void ShellPage::applyLayout() {
    if (!normal_) return;
    layout_ = ShellLayout::forWidth(width(), section_);
    navigation_->setFixedWidth(layout_.navigationWidth());
    sidePane_->setVisible(layout_.sidePaneShown);
    sideDivider_->setVisible(layout_.sidePaneShown);
    followLiveTelemetry();
    refreshNavigation();
    if (notice_ && pageArea_) notice_->placeIn(pageArea_->geometry());
}

void ShellPage::followLiveTelemetry() {
    // The engine is not made for this: one made later polls at full rate until the next change.
    if (!container_ || !container_->exists(playback::audioEngineProvider)) return;
    const QWidget* seekBar = transport_ ? transport_->seekBar() : nullptr;
    const int seekBarPixels =
        seekBar && seekBar->isVisible() ? int(std::ceil(seekBar->width() * seekBar->devicePixelRatioF())) : 0;
    if (const auto& engine = container_->read(playback::audioEngineProvider))
        engine->setTelemetryShown(desktopShowsLiveTelemetry(section_, layout_, eqFullscreen_), seekBarPixels);
}

void ShellPage::selectSection(DesktopSection section) {
    if (!container_) return;
    // Always written, also for the section already shown: watchers hear the same index again.
    container_->notifier(navigationIndexProvider).set(navigationIndexOf(section));
}

void ShellPage::refreshNavigation() {
    if (!navigation_) return;
    NavigationPane::Inputs inputs;
    inputs.compact = layout_.compactNavigation;
    inputs.selected = section_;
    inputs.fullscreen = appFullscreen_;
    ProviderContainer* c = container_;
    inputs.toggleFullscreen = [c] {
        if (c) c->notifier(appFullscreenProvider).toggle();
    };
    inputs.select = [this](DesktopSection section) { selectSection(section); };
    navigation_->setInputs(std::move(inputs));
}

void ShellPage::refreshTransport() {
    if (!transport_) return;
    DesktopTransport::Inputs inputs;
    inputs.onPlayerPage = section_ == DesktopSection::player;
    if (!container_) {
        transport_->setInputs(std::move(inputs));
        return;
    }
    ProviderContainer* c = container_;
    inputs.state = c->read(playback::playerProvider);
    // Only a station's track asks the radio, so the radio is not started for a file.
    const auto& track = inputs.state.currentTrack();
    if (track && track->id.startsWith(QLatin1String("radio_")))
        inputs.station = radio::currentRadioStationRead(*c, inputs.state);
    inputs.logos = c;
    const auto& engine = c->read(playback::audioEngineProvider);
    inputs.canGoNext = engine && engine->hasNext();
    inputs.canGoPrevious = engine && engine->hasPrevious();
    inputs.openPlayer = [c] {
        c->notifier(navigationIndexProvider).set(navigationIndexOf(DesktopSection::player));
    };
    inputs.previous = [c] {
        detach(c->notifier(playback::playerProvider).previous(), "going to the previous track");
    };
    inputs.playPause = [c] {
        detach(c->notifier(playback::playerProvider).togglePlayPause(), "play or pause");
    };
    inputs.next = [c] { detach(c->notifier(playback::playerProvider).next(), "going to the next track"); };
    inputs.seek = [c](std::chrono::microseconds position) {
        detach(c->notifier(playback::playerProvider).seekTo(position), "seeking");
    };
    inputs.volume = [c](double volume) {
        detach(c->notifier(playback::playerProvider).setVolume(volume), "setting the volume");
    };
    transport_->setInputs(std::move(inputs));
}

void ShellPage::tellNew(std::optional<QString>& told, const std::optional<QString>& now, bool showHere) {
    if (now == told) return;
    told = now;
    if (!now || !showHere) return;
    // A message the screen that caused it already shows as a snack bar is not said twice.
    for (const SnackBar* snack : window()->findChildren<SnackBar*>()) {
        if (snack->isVisible() && snack->text() == *now) return;
    }
    showNotice(*now);
}

void ShellPage::showNotice(const QString& text) {
    if (!notice_ || text.isEmpty()) return;
    if (pageArea_) notice_->placeIn(pageArea_->geometry());
    notice_->showMessage(text);
}

void ShellPage::afterFirstFrame() {
    if (!container_) return;
    // The desktop opens on the equalizer unless the user chose a page to open on; from then on
    // the page shown is remembered for the "last visited" choice.
    StartupSectionNotifier& startup = container_->notifier(startupSectionProvider);
    const int start = startup.chosen()
                          ? startTabFor(startup.state(), container_->read(playback::playerProvider),
                                        startup.lastVisitedIndex())
                          : navigationIndexOf(DesktopSection::equalizer);
    startSectionShown_ = true;
    container_->notifier(navigationIndexProvider).set(start);
    // Where the start page is the section already shown, its page is made here.
    if (stack_ && !pages_[std::size_t(sectionIndex(section_))])
        applySection(container_->read(navigationIndexProvider));
    ProviderContainer* c = container_;
    visited_ = container_->listen(navigationIndexProvider, [c](int index) {
        c->notifier(startupSectionProvider).rememberVisited(index);
    });
    // Stored files start-up repaired or set aside are said once, over whatever page opens.
    showNotice(storageNoticesText(container_->read(storageNoticesProvider), L10n::current()));
    // What a scan left out is said once, on whatever page the user is. The library is made after
    // the first frame and its page, which show no list of it.
    library_ = container_->listen(library::libraryProvider, [this](const library::LibraryState& state) {
        tellNew(told_.scanNotice, state.scanNotice(), true);
    });
    toolkit::BinaryMessenger* messenger = container_->read(binaryMessengerProvider);
    if (!messenger) return;
    incoming_ = new DesktopIncomingAudio(*container_, *messenger, this);
    incoming_->setSkippedNotice([this](const QString& text) { showNotice(text); });
    incoming_->start();
}

void ShellPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

bool ShellPage::event(QEvent* event) {
    // The window appears with its first frame: being shown and being painted both mean it is up.
    if ((event->type() == QEvent::Paint || event->type() == QEvent::Show) && !firstFrameShown_) {
        firstFrameShown_ = true;
        setFocus(Qt::OtherFocusReason);
        QMetaObject::invokeMethod(this, &ShellPage::afterFirstFrame, Qt::QueuedConnection);
    }
    return QWidget::event(event);
}

bool ShellPage::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide) && transport_ &&
        watched == transport_->seekBar())
        followLiveTelemetry();
    return QWidget::eventFilter(watched, event);
}

}  // namespace torvelina
