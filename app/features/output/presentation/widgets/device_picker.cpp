/*
 * Shows a dimmed overlay with a centred card listing the output devices, one clickable row each.
 * Rows, colours and texts are built once in the constructor from the snapshot, so later state
 * changes do not alter an open picker. A click on a row passes the device's id to the callback and
 * closes the picker; the close button or a press beside the card closes it without choosing.
 */
#include "app/features/output/presentation/widgets/device_picker.h"

#include "app/core/skins/skin_scope.h"
#include "app/l10n/app_localizations.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace torvelina {

// Unlike BitPerfectState::selectedDevice, this has no fallback: a saved id that is not in the list
// leaves every row unmarked. With no saved id, the default device's row is marked.
bool isPickerRowSelected(const BitPerfectState& snapshot, const native_audio::OutputDevice& device) {
    return snapshot.deviceId.isEmpty() ? device.isDefault : device.id == snapshot.deviceId;
}

namespace {

constexpr int kDialogWidth = 460;

QPushButton* deviceRow(const BitPerfectState& snapshot, const native_audio::OutputDevice& device,
                       const AppLocalizations& t, const PlayerSkin& skin, QWidget* parent) {
    const bool selected = isPickerRowSelected(snapshot, device);
    auto* row = new QPushButton(parent);
    row->setObjectName(QStringLiteral("deviceRow"));
    row->setProperty("deviceId", device.id);
    row->setProperty("selected", selected);
    row->setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(row);
    auto* mark = new QLabel(selected ? QStringLiteral("◉") : QStringLiteral("○"), row);
    mark->setStyleSheet(QStringLiteral("color: %1; font-size: 18px;")
                            .arg((selected ? skin.accent : skin.textSecondary).name()));
    layout->addWidget(mark);
    auto* lines = new QVBoxLayout;
    auto* name = new QLabel(device.name + (device.isDefault ? t.wDefaultSuffix() : QString()), row);
    name->setObjectName(QStringLiteral("deviceRowName"));
    name->setStyleSheet(
        QStringLiteral("color: %1; font-size: 14px; font-weight: %2;")
            .arg(skin.textPrimary.name(), selected ? QStringLiteral("700") : QStringLiteral("400")));
    // The alpha has to be written out with HexArgb below, since plain name() drops it and the text
    // would come out fully opaque.
    QColor unavailable = skin.accent;
    unavailable.setAlphaF(0.85);
    auto* summary = new QLabel(device.supportsBitPerfect() ? t.wBitPerfectSummary(device.exclusiveSummary())
                                                           : t.wBitPerfectUnavailableDevice(),
                               row);
    summary->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;")
                               .arg(device.supportsBitPerfect() ? skin.textSecondary.name()
                                                                : unavailable.name(QColor::HexArgb)));
    lines->addWidget(name);
    lines->addWidget(summary);
    layout->addLayout(lines, 1);
    // A QPushButton takes its size hint from its own text and icon, not from the layout inside it,
    // so the two text lines need a height set by hand.
    row->setMinimumHeight(56);
    row->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; text-align: left; }"
                       "QPushButton:hover { background: rgba(255,255,255,0.06); }"));
    return row;
}

}  // namespace

DevicePicker::DevicePicker(const BitPerfectState& snapshot, Choose choose, QWidget* parent)
    : OverlayEntry(parent) {
    setObjectName(QStringLiteral("devicePicker"));
    // The parent, when there is one, decides the skin and the language.
    const PlayerSkin& skin = SkinScope::of(parent ? parent : this);
    const AppLocalizations& t = AppLocalizations::of(parent ? parent : this);
    auto* outer = new QVBoxLayout(this);
    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("devicePickerCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The extra 48 makes up for the 24-pixel margins left and right, which leaves the full 460 for
    // the rows: 508 in all.
    card->setFixedWidth(kDialogWidth + 48);
    // The id selector keeps the background and the rounded corners to the card; a bare rule would
    // also apply to the labels and buttons inside it.
    card->setStyleSheet(QStringLiteral("#devicePickerCard { background: %1; border-radius: 16px; }")
                            .arg(skin.surface.name()));
    outer->addStretch();
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch();
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 20, 24, 16);
    auto* title = new QLabel(t.wWhereToPlay(), card);
    title->setStyleSheet(
        QStringLiteral("color: %1; font-size: 18px; font-weight: 700;").arg(skin.textPrimary.name()));
    layout->addWidget(title);
    if (snapshot.devices.isEmpty()) {
        auto* none = new QLabel(t.wNoDevicesFound(), card);
        none->setObjectName(QStringLiteral("noDevicesFound"));
        none->setStyleSheet(QStringLiteral("color: %1;").arg(skin.textSecondary.name()));
        layout->addWidget(none);
    }
    for (const auto& device : snapshot.devices) {
        QPushButton* row = deviceRow(snapshot, device, t, skin, card);
        // The id and the callback are captured by value, because the snapshot is only a reference
        // to the caller's object and may be gone when the click comes. An empty callback is
        // allowed; the row then just closes the picker.
        connect(row, &QPushButton::clicked, this, [this, choose, id = device.id] {
            if (choose) choose(id);
            dismiss();
        });
        layout->addWidget(row);
    }
    auto* close = new QPushButton(t.close(), card);
    close->setObjectName(QStringLiteral("devicePickerClose"));
    close->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none; font-weight: 600;")
                             .arg(skin.accent.name()));
    connect(close, &QPushButton::clicked, this, &DevicePicker::dismiss);
    layout->addWidget(close, 0, Qt::AlignRight);
}

// Deletion is deferred because this runs inside a click signal from one of the picker's own
// buttons; deleting at once would destroy the sender in the middle of its signal. hide() makes the
// picker vanish without waiting for that.
void DevicePicker::dismiss() {
    hide();
    deleteLater();
}

void DevicePicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Black at 140 of 255 covers the page behind by about 55 percent.
    painter.fillRect(rect(), QColor(0, 0, 0, 140));
}

// Presses on the card's plain areas and labels are passed up to this widget as well, so the
// position has to be checked; there childAt finds the card or something in it, and the picker
// stays open.
void DevicePicker::mousePressEvent(QMouseEvent* event) {
    // A tap beside the card closes the dialog.
    if (childAt(event->position().toPoint()) == nullptr) dismiss();
}

}  // namespace torvelina
