#pragma once
// What the station supervision needs of the player: the current track and the radio flags of
// the published state, the transport generation, and the engine calls it makes.

#include "app/features/playback/data/datasources/station_addresses.h"
#include "app/features/playback/domain/entities/radio_load_result.h"
#include "platform/base/result.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace torvelina::playback {

// The current track as the supervision reads it; a station's id starts with "radio_".
struct SupervisedTrack {
    QString id;
    QString filePath;  // the stream address; the dossier and the journal are keyed by it
    QStringList alternateStreamUrls;
    QStringList adaptiveFallbackPaths;

    bool isStation() const { return id.startsWith(QStringLiteral("radio_")); }
    StationAddresses addresses() const { return {filePath, alternateStreamUrls, adaptiveFallbackPaths}; }
};

// Fields of the published state to change; an absent field is kept.
struct RadioStateChange {
    std::optional<bool> isRadioBuffering{};
    std::optional<bool> isReconnecting{};
    std::optional<bool> isRadioFallback{};
    std::optional<std::int64_t> radioReconnectAttempt{};
    bool clearError{false};
    std::optional<QString> errorMessage{};
};

class RadioSupervisionHost {
public:
    virtual ~RadioSupervisionHost() = default;

    virtual std::optional<SupervisedTrack> currentTrack() const = 0;
    virtual bool isLoading() const = 0;
    virtual bool isRadioBuffering() const = 0;
    virtual bool isReconnecting() const = 0;
    virtual bool isTransportCurrent(std::int64_t generation) const = 0;
    virtual void publishRadio(const RadioStateChange& change) = 0;
    // The current track (and every queue entry with its id) gets these fallback addresses.
    virtual void replaceStationFallbacks(const QString& trackId,
                                         const QStringList& adaptiveFallbackPaths) = 0;
};

class RadioSupervisionEngine {
public:
    virtual ~RadioSupervisionEngine() = default;

    virtual QCoro::Task<Result<RadioLoadResult>> loadRadioWithMetadata(StationAddresses item,
                                                                       int preferredCandidateIndex) = 0;
    virtual QCoro::Task<Result<void>> play() = 0;
    virtual bool isPlaying() const = 0;
    // Audio the native engine holds ahead of what it plays (its live buffer); none before a
    // station reports it.
    virtual std::optional<std::chrono::milliseconds> liveReserve() const = 0;
};

}  // namespace torvelina::playback
