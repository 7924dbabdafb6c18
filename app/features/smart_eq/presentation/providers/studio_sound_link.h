#pragma once
// Where the studio's effects are heard. The studio's engine side only keeps what it is given;
// the equalizer that plays is the desktop one, which reads the same preference keys. The link
// hands each studio change of bass, crystal and reverb to that equalizer, so what the studio
// shows is what plays. (The surfaces' documents stay with the studio: the desktop equalizer keeps
// its own document.)

#include "app/features/smart_eq/presentation/providers/reverb_notifier.h"

#include "platform/base/result.h"
#include "platform/state/provider_container.h"

#include <QCoroTask>

#include <memory>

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
};

// The desktop equalizer of the container, fetched for each change (a rebuild replaces it).
class DesktopEqSoundLink final : public StudioSoundLink {
public:
    explicit DesktopEqSoundLink(ProviderContainer* container) : container_(container) {}
    QCoro::Task<Result<void>> bass(bool on, double amount) override;
    QCoro::Task<Result<void>> crystal(bool on, double amount) override;
    QCoro::Task<Result<void>> reverb(ReverbState state) override;

private:
    enum class Section { bass, crystal };
    static QCoro::Task<Result<void>> sectionSteps(std::shared_ptr<void> alive, EqController* eq, Section section,
                                                  bool on, double amount);
    static QCoro::Task<Result<void>> reverbSteps(std::shared_ptr<void> alive, EqController* eq, ReverbState state);

    ProviderContainer* container_;
};

}  // namespace torvelina::smart_eq
