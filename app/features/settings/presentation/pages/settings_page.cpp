/*
 * Lays out the settings screen as a fixed title and search field above a scrolling list of
 * sections, all held to one centred column. The search text lives in a provider; the page passes
 * it to the scope around the sections and hides the cloud button while it is not empty.
 * Construction order matters: the scope gets its query first, then the sections are built inside
 * it, and only then does the scroll area receive the finished tree. Later changes of language,
 * skin or parent arrive through event(), which rewrites only the page's own title and button.
 */
#include "app/features/settings/presentation/pages/settings_page.h"

#include "app/features/cloud/presentation/widgets/cloud_shape_button.h"

#include "app/core/navigation/desktop_section.h"
#include "app/core/navigation/navigation_index.h"
#include "app/core/navigation/navigation_stack.h"
#include "app/core/skins/skin_scope.h"
#include "app/features/library/presentation/providers/library_view_providers.h"
#include "app/features/settings/presentation/pages/settings_about_section.h"
#include "app/features/settings/presentation/pages/settings_appearance_section.h"
#include "app/features/settings/presentation/pages/settings_automation_section.h"
#include "app/features/settings/presentation/pages/settings_library_section.h"
#include "app/features/settings/presentation/pages/settings_playback_section.h"
#include "app/features/settings/presentation/pages/settings_sound_section.h"
#include "app/features/settings/presentation/providers/settings_providers.h"
#include "app/features/settings/presentation/widgets/bit_perfect_section.h"
#include "app/features/settings/presentation/widgets/loudness_section.h"
#include "app/features/settings/presentation/widgets/settings_search_field.h"
#include "app/features/settings/presentation/widgets/settings_search_scope.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/label_style.h"
#include "app/shared/widgets/labelled_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torvelina {

namespace {

// A column no wider than the content width, centred in what holds it.
QWidget* centred(QWidget* content, QWidget* parent) {
    // The content takes nearly the whole width until its maximum stops it, and the stretches share
    // the rest. A row 1000 wide gives the content 760 and each side 120; a row 600 wide gives it
    // about 588 and each side about 6. The content is moved under the new row, whatever parent it
    // had.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    content->setParent(row);
    content->setMaximumWidth(SettingsPage::kMaxContentWidth);
    layout->addWidget(content, 100);
    layout->addStretch(1);
    return row;
}

}  // namespace

SettingsPage::SettingsPage(ProviderContainer& container, QWidget* parent)
    : SettingsPage(container, SettingsPageServices::standard(), parent) {}

// The services go to several sections in turn, so they must not be moved into one of them; the
// page itself keeps none.
SettingsPage::SettingsPage(ProviderContainer& container, SettingsPageServices services, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("settingsPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(14);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("settingsTitle"));
    title_->setAlignment(Qt::AlignCenter);
    column->addWidget(title_);
    search_ = new SettingsSearchField(container_, this);
    auto* searchRow = centred(search_, this);
    // The same side margins as scopeLayout has below, so the field and the sections keep to the
    // same column.
    searchRow->layout()->setContentsMargins(24, 0, 24, 0);
    column->addWidget(searchRow);

    list_ = new QScrollArea(this);
    list_->setObjectName(QStringLiteral("settingsList"));
    list_->setWidgetResizable(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scope_ = new SettingsSearchScope(list_->viewport());
    scope_->setQuery(container_.read(settingsSearchQueryProvider));
    // Has no parent until centred() puts it in a row under the scope. That happens before the
    // sections are built, so they find themselves inside the scope from the start.
    auto* sectionsColumn = new QWidget;
    auto* sectionsLayout = new QVBoxLayout(sectionsColumn);
    sectionsLayout->setContentsMargins(0, 4, 0, 32);
    sectionsLayout->setSpacing(22);
    auto* scopeLayout = new QVBoxLayout(scope_);
    scopeLayout->setContentsMargins(24, 0, 24, 0);
    scopeLayout->addWidget(centred(sectionsColumn, scope_));
    // Takes up spare height, so that a few rows left by a search stay at the top instead of
    // spreading out.
    scopeLayout->addStretch(1);
    column->addWidget(list_, 1);

    // Built inside the scope, so each section starts filtered by the search text in force.
    sections_ = {
        new BitPerfectSection(container_, sectionsColumn),
        new SettingsSoundSection(container_, services, sectionsColumn),
        new SettingsPlaybackSection(container_, services, sectionsColumn),
        new SettingsAutomationSection(container_, services, sectionsColumn),
        new LoudnessSection(container_, sectionsColumn),
        new DefaultPlayerSection(container_, sectionsColumn),
        new SettingsLibrarySection(container_, services, sectionsColumn),
        new SettingsAppearanceSection(container_, services, sectionsColumn),
        new SettingsBackupSection(container_, services, sectionsColumn),
        new SettingsAboutSection(container_, services, sectionsColumn),
    };
    // Starts without text; retranslate() fills it in at the end of the constructor.
    cloud_ = new cloud::CloudShapeButton(QString(), sectionsColumn);
    cloud_->setObjectName(QStringLiteral("settingsCloudButton"));
    connect(cloud_, &QAbstractButton::clicked, this, [this] { openCloud(); });
    auto* cloudRow = new QHBoxLayout;
    cloudRow->addStretch(1);
    cloudRow->addWidget(cloud_);
    cloudRow->addStretch(1);
    // Added before the loop, so the button stands above the sections, which follow in the order of
    // sections_.
    sectionsLayout->addLayout(cloudRow);
    for (SettingsSection* section : sections_) sectionsLayout->addWidget(section);
    // Handed over whole: the scroll area shows its widget at once, and layouts measured before the
    // sections were in would be corrected only by events still queued when the page first shows.
    list_->setWidget(scope_);
    list_->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which turns background filling on for the widget it receives.
    scope_->setAutoFillBackground(false);

    // The subscription is a member, so it is destroyed before the QWidget base deletes the scope
    // and the button that the listener uses.
    query_ = container_.listen(settingsSearchQueryProvider, [this](const QString& query) {
        scope_->setQuery(query);
        cloud_->setVisible(query.isEmpty());
    });
    // The same rule as in the listener, applied to the text the page opens with.
    cloud_->setVisible(scope_->query().isEmpty());
    retranslate();
    restyle();
}

// A new parent can bring another skin, as the skin is looked up from this widget's place in the
// tree; hence the restyle on ParentChange too.
bool SettingsPage::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    if (event->type() == SkinScope::changedEventType() || event->type() == QEvent::ParentChange) restyle();
    return QWidget::event(event);
}

// The cloud request is set before the switch to the library, so it is already in place when that
// section comes up. The pop comes last because it takes this page off the stack. It is skipped
// without a stack or at depth 1, so the bottom page stays; at depth 2 the page below returns.
void SettingsPage::openCloud() {
    container_.notifier(library::librarySectionRequestProvider).set(library::LibrarySection::cloud);
    container_.notifier(navigationIndexProvider).set(navigationIndexOf(DesktopSection::library));
    if (NavigationStack* stack = NavigationStack::of(this); stack && stack->depth() > 1) stack->pop();
}

void SettingsPage::retranslate() {
    const AppLocalizations& t = AppLocalizations::of(this);
    title_->setText(t.settingsTitle());
    cloud_->setText(t.cloudTakeMusicFromCloud());
    cloud_->setAccessibleName(t.cloudTakeMusicFromCloud());
}

// Reads the skin anew on each call, so colour and font match the one in force.
void SettingsPage::restyle() {
    const PlayerSkin& skin = SkinScope::of(this);
    styleLabel(title_, {.colour = skin.accent,
                        .pixelSize = 24,
                        .weight = 700,
                        .family = skin.titleFont,
                        .letterSpacing = 3});
}

}  // namespace torvelina
