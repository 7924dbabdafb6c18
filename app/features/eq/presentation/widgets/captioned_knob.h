#pragma once
// A sound-lab knob with its caption below, in a fixed box, faded and blocked as its owner says
// (the header's amount knobs: 0.18 while the feature is unavailable, 1 while it is on, 0.28
// while it is off; the fade takes 160 ms).

#include "app/features/eq/presentation/widgets/sound_lab_knob.h"

#include <QWidget>

class QGraphicsOpacityEffect;

namespace torvelina {

class LitAnimation;

class CaptionedKnob : public QWidget {
    Q_OBJECT
public:
    static constexpr double kKnobSize = 46;

    // `box`: the natural size of the whole control; the knob takes `knobSize` at its top.
    CaptionedKnob(SoundLabKnob::Params knob, QSize box, QWidget* parent = nullptr,
                  double knobSize = kKnobSize);

    void setKnob(SoundLabKnob::Params knob);
    void setCaption(QString caption);
    const QString& caption() const { return caption_; }
    // Operable: the knob takes the pointer and keys; opacity: how it shows.
    void setAccess(bool operable, double opacity);
    bool operable() const { return operable_; }
    double opacity() const;
    SoundLabKnob* knob() const { return knob_; }

    QSize sizeHint() const override { return box_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    SoundLabKnob* knob_;
    QString caption_;
    QSize box_;
    double knobSize_;
    bool operable_ = true;
    LitAnimation* fade_;
    QGraphicsOpacityEffect* effect_;
};

}  // namespace torvelina
