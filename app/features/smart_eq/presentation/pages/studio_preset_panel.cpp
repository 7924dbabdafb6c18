/*
 * Lists the equalizer presets in a scrolling column and turns taps, hearts, long presses and right
 * clicks into calls on the preset and equalizer providers. The handlers change provider state and
 * leave the rows alone; the listeners set up in the constructor then call rebuild, which replaces
 * the whole column with one made from what the providers hold. Dialog answers and finished saves
 * arrive later, so they check a QPointer to the panel before going on. The event filter and the
 * long-press timer share pressed_ and longPressed_, which tell a tap from a request to delete.
 */
#include "app/features/smart_eq/presentation/pages/studio_preset_panel.h"

#include "app/features/eq/data/user_eq_presets_store.h"
#include "app/features/eq/domain/eq_builtin_presets.h"
#include "app/features/eq/presentation/pages/user_preset_dialogs.h"
#include "app/features/smart_eq/presentation/providers/smart_eq_providers.h"
#include "app/features/smart_eq/presentation/widgets/preset_rows.h"
#include "app/features/smart_eq/presentation/widgets/studio_palette.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/snack_bar.h"

#include "platform/state/async_tasks.h"

#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace torvelina::smart_eq {

namespace {

using namespace std::chrono_literals;

// rebuild gives this name to the user rows and eventFilter looks for it, so rows under other names
// get no delete gesture.
const char* const kUserPresetName = "studioUserPreset";

// Returns a copy, so a save that takes time works on the document as it was when the save began.
eq::EqDocument activeDocument(ProviderContainer& container) {
    if (container.read(eqSurfaceProvider) == EqSurface::simple) return container.read(simpleEqProvider).document();
    return container.read(parametricEqProvider).document();
}

// Reads the surface when called, which in saveAs is after the save has ended, and hands the
// notifier's task to the caller to await.
QCoro::Task<Result<void>> renameActiveDocument(ProviderContainer& container, QString name) {
    if (container.read(eqSurfaceProvider) == EqSurface::simple)
        return container.notifier(simpleEqProvider).renameDocument(std::move(name));
    return container.notifier(parametricEqProvider).renameDocument(std::move(name));
}

// Saves, then (with the panel still there) names the active document after the preset.
QCoro::Task<> saveAs(QPointer<QWidget> panel, ProviderContainer* container, eq::EqDocument document, QString name) {
    // The parameters are taken by value, so the coroutine keeps its own document and name while it
    // waits. The name is not moved here because the rename below needs it again.
    auto saving = container->notifier(userEqPresetsProvider).save(std::move(document), name);
    const Result<void> saved = co_await std::move(saving);
    // The panel may have been destroyed during the wait; then neither the message nor the rename
    // happens.
    if (!panel) co_return;
    if (!saved) {
        SnackBar::show(panel, QString::fromStdString(saved.errorMessage()), 4s, QColor(0x8E, 0x24, 0x1E));
        co_return;
    }
    // A failed save has returned by now, so the document does not take the name of a preset that
    // was not stored.
    auto renaming = renameActiveDocument(*container, name);
    co_await std::move(renaming);
}

// A plain child widget fills no background by itself; autoFillBackground makes the palette colour
// show. dividers() counts these lines by their object name.
QWidget* divider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("studioPresetDivider"));
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, studio::kGold);
    line->setPalette(palette);
    return line;
}

}  // namespace

StudioPresetPanel::StudioPresetPanel(ProviderContainer& container, QWidget* parent)
    : QScrollArea(parent), container_(container), longPress_(new QTimer(this)) {
    setObjectName(QStringLiteral("studioPresetPanel"));
    setFixedWidth(kWidth);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    longPress_->setSingleShot(true);
    longPress_->setInterval(kLongPressMs);
    // Runs once, 500 ms after a press that was neither released nor cut short by a rebuild.
    // longPressed_ is set before the question so that eventFilter swallows the release that
    // follows.
    connect(longPress_, &QTimer::timeout, this, [this] {
        if (!pressed_) return;
        longPressed_ = true;
        askToDelete(pressed_->property("presetName").toString());
    });
    watches_.push_back(container_.listen(userEqPresetsProvider, [this](const QList<eq::EqDocument>&) { rebuild(); }));
    watches_.push_back(container_.listen(favoritePresetsProvider, [this](const std::set<QString>&) { rebuild(); }));
    watches_.push_back(container_.listen(activeEqPresetNameProvider, [this](const QString&) { rebuild(); }));
    // Makes sure content_ is set before the constructor ends, since rows() and dividers()
    // dereference it unchecked.
    rebuild();
}

QList<PresetRow*> StudioPresetPanel::rows() const { return content_->findChildren<PresetRow*>(); }

int StudioPresetPanel::dividers() const {
    return int(content_->findChildren<QWidget*>(QStringLiteral("studioPresetDivider")).size());
}

void StudioPresetPanel::rebuild() {
    // A rebuild may come from a row's own tap (a heart, a preset that renames the document): the
    // old rows go once that tap has returned, never under it.
    if (QWidget* old = takeWidget()) {
        // takeWidget gives up ownership, so the old column becomes a child of the panel again and
        // is freed with it if the panel goes before the deferred delete runs.
        old->hide();
        old->setParent(this);
        old->deleteLater();
    }
    // pressed_ may point into the old column, and a timer still running would read the name of a
    // deleted row.
    pressed_ = nullptr;
    longPress_->stop();
    content_ = new QWidget;
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(4, 4, 8, 4);
    column_->setSpacing(4);
    const QString active = container_.read(activeEqPresetNameProvider);

    auto* save = new SavePresetRow([this] { saveCurrentAsPreset(); }, content_);
    save->setObjectName(QStringLiteral("studioSavePreset"));
    column_->addWidget(save);

    const QList<eq::EqDocument>& users = container_.read(userEqPresetsProvider);
    for (const eq::EqDocument& preset : users) {
        const QString name = preset.name();
        // The row keeps the name and not the document, so a tap applies what is stored by then.
        // The empty second callback goes with the hidden heart.
        auto* row = new PresetRow([this, name] { applyUserPreset(name); }, {}, content_);
        row->setObjectName(QString::fromLatin1(kUserPresetName));
        row->setProperty("presetName", name);
        row->setLook({.name = name, .selected = active == name, .favourite = false, .showFavourite = false});
        row->installEventFilter(this);
        column_->addWidget(row);
    }
    if (!users.isEmpty()) column_->addWidget(divider(content_));

    const std::set<QString>& favourites = container_.read(favoritePresetsProvider);
    QList<eq::EqDocument> liked, others;
    for (const eq::EqDocument& preset : eq::EqBuiltinPresets::all())
        (favourites.contains(preset.presetId()) ? liked : others).append(preset);
    const auto addBuiltin = [this, &active, &favourites](const eq::EqDocument& preset) {
        const QString id = preset.presetId();
        auto* row = new PresetRow(
            [this, id] { startDetached(applyBuiltinPresetToActiveEq(container_, id), "applying a built-in preset"); },
            [this, id] { container_.notifier(favoritePresetsProvider).toggle(id); }, content_);
        row->setObjectName(QStringLiteral("studioBuiltinPreset_") + id);
        // Selection goes by name here and in the user rows. Because saving refuses built-in names,
        // a preset saved from this panel does not light up together with a built-in one.
        row->setLook({.name = preset.name(), .selected = active == preset.name(), .favourite = favourites.contains(id),
                      .showFavourite = true});
        column_->addWidget(row);
    };
    for (const eq::EqDocument& preset : liked) addBuiltin(preset);
    // This line needs both groups: with two user presets and no favourites the panel has one
    // divider, and the first heart adds the second while other built-ins remain.
    if (!liked.isEmpty() && !others.isEmpty()) column_->addWidget(divider(content_));
    for (const eq::EqDocument& preset : others) addBuiltin(preset);
    column_->addStretch(1);
    setWidget(content_);
}

// Applies the first stored preset of that name; if it has been deleted meanwhile, nothing happens.
void StudioPresetPanel::applyUserPreset(const QString& name) {
    for (const eq::EqDocument& preset : container_.read(userEqPresetsProvider)) {
        if (preset.name() != name) continue;
        if (container_.read(eqSurfaceProvider) == EqSurface::simple)
            startDetached(container_.notifier(simpleEqProvider).applyCurveOf(preset), "applying a user preset");
        else
            startDetached(container_.notifier(parametricEqProvider).applyUserPreset(preset), "applying a user preset");
        return;
    }
}

void StudioPresetPanel::askToDelete(const QString& name) {
    const QPointer<QWidget> alive(this);
    user_preset_dialogs::askDeleteConfirmation(this, name, [alive, this, name] {
        if (alive) startDetached(container_.notifier(userEqPresetsProvider).remove(name), "deleting a user preset");
    });
}

void StudioPresetPanel::saveCurrentAsPreset() {
    const QPointer<QWidget> alive(this);
    user_preset_dialogs::askPresetName(this, activeDocument(container_).name(), [alive, this](QString name) {
        if (!alive) return;
        if (eq::UserEqPresetsStore::isBuiltinName(name)) {
            SnackBar::show(this, AppLocalizations::of(this).presetNameTaken(), 4s);
            return;
        }
        // The document is read again at this point, so edits made while the name dialog was open
        // are saved too.
        startDetached(saveAs(alive, &container_, activeDocument(container_), name), "saving a user preset");
    });
}

// Sees the events of user rows before the rows do. A left press released after 300 ms stops the
// timer and passes on to the row as a tap; one held for 600 ms has asked about deletion at 500 ms,
// and its release is swallowed.
bool StudioPresetPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched->objectName() != QLatin1String(kUserPresetName)) return QScrollArea::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        longPressed_ = false;
        pressed_ = watched;
        if (mouse->button() == Qt::RightButton) {
            // Marks the gesture as used up, so the release of the right button does not reach the
            // row either.
            longPressed_ = true;
            askToDelete(watched->property("presetName").toString());
            return true;
        }
        longPress_->start();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        longPress_->stop();
        pressed_ = nullptr;
        // The release that ends a long press applies nothing.
        if (longPressed_ || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace torvelina::smart_eq
