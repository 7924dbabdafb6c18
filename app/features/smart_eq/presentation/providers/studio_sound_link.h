#pragma once
// Where the studio is heard. The studio's engine side only keeps what it is given; the equalizer
// that plays is the desktop one, which reads the same preference keys. The link hands each studio
// change of bass, crystal and reverb, and each curve the user sets on a surface, to that
// equalizer, so what the studio shows is what plays; and it brings back that equalizer's live
// spectrum and levels, which the studio shows while the USB DAC channel has none.

#include "app/features/eq/domain/eq_document.h"
#include "app/features/smart_eq/domain/usb_dac_frames.h"
#include "app/features/smart_eq/presentation/providers/reverb_notifier.h"

#include "platform/base/result.h"
#include "platform/state/provider_container.h"

#include <QCoroTask>
#include <QList>

#include <cstdint>
#include <memory>
#include <optional>

namespace torvelina {
class EqController;
}

namespace torvelina::smart_eq {

class StudioSoundLink {
public:
    virtual ~StudioSoundLink() = default;
    // `on` false: the effect off (its amount is kept).
    virtual QCoro::Task<Result<void>> bass(bool on, double amount) = 0;
    virtual QCoro::Task<Result<void>> crystal(bool on, double amount) = 0;
    virtual QCoro::Task<Result<void>> reverb(ReverbState state) = 0;
    // A surface's document: its switch, name and curve (a graphic curve as the nodes that follow it).
    virtual QCoro::Task<Result<void>> document(eq::EqDocument document) = 0;
    // The spectrum of what plays, after processing (log-spaced bins, 0..1); none while nothing
    // plays or nothing has been analysed yet.
    virtual std::optional<QList<double>> spectrum() const { return std::nullopt; }
    // Asks for what plays to be analysed, so that `spectrum` has something to give.
    virtual void askForSpectrum() {}
    // The levels of what plays, for the meter rail: each channel's decaying output peak and its
    // output RMS, as the engine measures them; none unless a loaded item plays.
    virtual std::optional<DspTelemetryFrame> levels() const { return std::nullopt; }
};

// The desktop equalizer of the container, fetched for each change (a rebuild replaces it).
class DesktopEqSoundLink final : public StudioSoundLink {
public:
    explicit DesktopEqSoundLink(ProviderContainer* container) : container_(container) {}
    QCoro::Task<Result<void>> bass(bool on, double amount) override;
    QCoro::Task<Result<void>> crystal(bool on, double amount) override;
    QCoro::Task<Result<void>> reverb(ReverbState state) override;
    QCoro::Task<Result<void>> document(eq::EqDocument document) override;
    std::optional<QList<double>> spectrum() const override;
    void askForSpectrum() override;
    std::optional<DspTelemetryFrame> levels() const override;

private:
    enum class Section { bass, crystal };
    static QCoro::Task<Result<void>> sectionSteps(std::shared_ptr<void> alive, EqController* eq, Section section,
                                                  bool on, double amount);
    static QCoro::Task<Result<void>> reverbSteps(std::shared_ptr<void> alive, EqController* eq, ReverbState state);
    // Of curves that overlap, the latest wins: an earlier one that resumes after a newer one was
    // handed over stops, so a stale curve never lands on top of the user's last.
    static QCoro::Task<Result<void>> documentSteps(std::shared_ptr<void> alive, EqController* eq,
                                                   eq::EqDocument document,
                                                   std::shared_ptr<std::uint64_t> latest, std::uint64_t mine);

    ProviderContainer* container_;
    std::shared_ptr<std::uint64_t> latestDocument_ = std::make_shared<std::uint64_t>(0);
};

}  // namespace torvelina::smart_eq
