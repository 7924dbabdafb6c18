#pragma once
// Small pieces the hearing test screens share: a painted icon, a skinned button, a framed panel
// and the labels' looks.

#include "app/core/theme/material_icons.h"
#include "app/shared/widgets/labelled_button.h"

#include <QFrame>
#include <QLabel>
#include <QWidget>

namespace torvelina::audio_dna {

class HearingIcon : public QWidget {
public:
    HearingIcon(MaterialIcon icon, int size, QWidget* parent);
    void setColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MaterialIcon icon_;
    QColor colour_;
};

enum class HearingButtonKind { filled, outlined, text };

LabelledButton* hearingButton(const QString& objectName, HearingButtonKind kind, QWidget* parent,
                              std::optional<MaterialIcon> icon = std::nullopt);
// Restyles a button for the skin in force (after a change of skin or of its enabled state).
void styleHearingButton(LabelledButton* button, HearingButtonKind kind);

QLabel* hearingLabel(const QString& objectName, QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft);
enum class HearingText { caption, title, body, bodyBold, large, accent };
void styleHearingLabel(QLabel* label, HearingText kind);

// The small "ZAV EZOZUZI" caption above a measurement screen's title.
QLabel* hearingCaption(QWidget* parent);

// A transparent, frameless scroll area around `content`.
QWidget* hearingScrollArea(const QString& objectName, QWidget* content, QWidget* parent);

// A full-width framed box with rounded corners on a translucent surface.
QFrame* hearingPanel(const QString& objectName, QWidget* parent);

}  // namespace torvelina::audio_dna
