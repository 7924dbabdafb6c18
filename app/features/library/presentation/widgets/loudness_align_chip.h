#pragma once
// The pill that switches per-track loudness alignment and shows how far the library's loudness
// scan has come: "off", "empty", "33% · 1" while measuring (with a fill from the left) or
// "15.0K songs" once every track is measured. A click toggles alignment.

#include "app/features/library/presentation/providers/loudness_alignment_notifier.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QAbstractButton>

#include <optional>

class AppLocalizations;

namespace torvelina::library {

// 9999, "12.3K", "123K", "2.5M": the short form of a count, with the language's decimal mark.
QString compactCount(qint64 count, const AppLocalizations& texts);
QString loudnessChipStatus(const LoudnessAlignmentState& state, const AppLocalizations& texts);
// The measured share while a scan runs (0..1), none otherwise.
std::optional<double> loudnessChipFill(const LoudnessAlignmentState& state);

class LoudnessAlignChip : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 38;

    explicit LoudnessAlignChip(ProviderContainer* container, QWidget* parent = nullptr);

    void setMaxWidth(int width);
    int maxWidth() const { return maxWidth_; }
    // Shown as given (tests; the running chip follows its provider).
    void setState(const LoudnessAlignmentState& state);
    const LoudnessAlignmentState& state() const { return state_; }
    QString statusText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refreshTexts();

    ProviderContainer* container_;
    Subscription subscription_;
    LoudnessAlignmentState state_;
    int maxWidth_ = 208;
};

}  // namespace torvelina::library
