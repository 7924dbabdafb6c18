#pragma once
// `radioProvider`: the radio's notifier and its published state. Until the radio's catalogues,
// station directory and scan service arrive it lists only the stations it is given and the
// favourites; its operations keep their final shape, so the screens that call them stay as they
// are when the radio subsystem replaces this provider.

#include "app/features/radio/presentation/providers/radio_state.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

#include <QCoroTask>

#include <optional>

namespace torvelina::radio {

class RadioNotifier : public Notifier<RadioState> {
public:
    explicit RadioNotifier(RadioState initial = {}) : Notifier(std::move(initial)) {}

    // A blank query returns to the mode's list; otherwise the stations, favourites and artist
    // stations whose names hold the query, with the genre back at all.
    QCoro::Task<> search(QString query);
    // Shows the mode's list, with the genre back at all and no query; also when it is shown.
    QCoro::Task<> selectMode(RadioMode mode);
    void selectGenre(RadioGenre genre);
    bool isFavorite(const RadioStation& station) const;
    void toggleFavorite(const RadioStation& station);
    // Refused while a scan runs. With no probe service there is nothing to measure: the scan
    // turns the scan order on and completes at once.
    void startScan(bool deep, bool playbackRunning);
    void stopScan();
    void setScanOrder(bool useScanOrder);
    // Takes a fresh frozen copy of the play dossier for the ranking.
    void freezeDossier();

private:
    // The mode's own list while search results stand in for it.
    std::optional<QList<RadioStation>> modeStations_;
};

inline const NotifierProvider<RadioNotifier> radioProvider{
    "radio", [](Ref&) { return std::make_shared<RadioNotifier>(); }};

}  // namespace torvelina::radio
