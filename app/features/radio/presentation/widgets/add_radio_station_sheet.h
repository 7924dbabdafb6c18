#pragma once
// The sheet that adds a station of the user's own: a name and a stream link. The radio notifier
// validates them; refused values keep the sheet open with a hint and the typed text, and an
// accepted station closes it as its result.

#include "app/features/radio/domain/radio_station.h"
#include "platform/state/provider_container.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLineEdit;

namespace torvelina::radio {

class AddRadioStationSheet : public QWidget {
    Q_OBJECT
public:
    AddRadioStationSheet(ProviderContainer& container, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return name_; }
    QLineEdit* linkField() const { return link_; }
    void add();

signals:
    void added(const radio::RadioStation& station);
    void cancelled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ProviderContainer& container_;
    QLineEdit* name_;
    QLineEdit* link_;
};

// Opens the sheet over `context`'s window; completes with the added station, or none when the
// sheet was cancelled or dismissed.
QCoro::Task<std::optional<RadioStation>> showAddRadioStationDialog(QWidget* context, ProviderContainer& container);

}  // namespace torvelina::radio
