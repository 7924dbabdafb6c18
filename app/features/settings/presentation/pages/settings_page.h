#pragma once
// The settings screen: its title, the search field, and the list: the cloud button (while nothing
// is searched), then the sections in their order:
// bit-perfect output, sound, playback, automation, loudness alignment, default player, library,
// language and appearance, backup, about. The search text filters every section's rows; it
// outlives the screen, so a return finds the same rows.

#include "app/features/settings/presentation/pages/settings_flows.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QList>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace torvelina {

class SettingsSearchField;
class SettingsSearchScope;
class SettingsSection;
class LabelledButton;
namespace cloud {
class CloudShapeButton;
}

class SettingsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxContentWidth = 760;

    explicit SettingsPage(ProviderContainer& container, QWidget* parent = nullptr);
    SettingsPage(ProviderContainer& container, SettingsPageServices services, QWidget* parent = nullptr);

    const QList<SettingsSection*>& sections() const { return sections_; }
    SettingsSearchField* searchField() const { return search_; }
    QScrollArea* list() const { return list_; }
    cloud::CloudShapeButton* cloudButton() const { return cloud_; }

protected:
    bool event(QEvent* event) override;

private:
    // The library's cloud tab, in place of this screen.
    void openCloud();
    void retranslate();
    void restyle();

    ProviderContainer& container_;
    QLabel* title_;
    cloud::CloudShapeButton* cloud_;
    SettingsSearchField* search_;
    QScrollArea* list_;
    SettingsSearchScope* scope_;
    QList<SettingsSection*> sections_;
    Subscription query_;
};

}  // namespace torvelina
