#pragma once
// The update row of the About section: "Check for a new version" asks the update endpoint the
// build names; a newer build is offered in a dialog whose "Download and install" opens its page in
// the browser ("Not now" remembers the declined build). A copy the package manager updates says
// so and asks nothing. One check at a time; results that arrive after the row is gone are dropped.

#include "app/core/update/update_service.h"
#include "app/features/settings/presentation/pages/settings_flows.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

namespace torvelina {

class SettingsTile;

class UpdateRow : public QObject {
    Q_OBJECT
public:
    UpdateRow(SettingsTile* tile, ProviderContainer& container, SettingsPageServices services, QUrl manifestUrl);

    // Writes the row's texts in the language in force.
    void refresh();
    bool checking() const { return checking_; }

private:
    static QCoro::Task<> runCheck(QPointer<UpdateRow> row);
    static QCoro::Task<> offer(QPointer<UpdateRow> row, UpdateManifest manifest);
    UpdateService makeService(int installedBuild) const;

    SettingsTile* tile_;
    ProviderContainer& container_;
    SettingsPageServices services_;
    QUrl manifestUrl_;
    UpdateSource source_;
    bool checking_ = false;
    QString status_;
};

}  // namespace torvelina
