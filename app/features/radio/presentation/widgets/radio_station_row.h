#pragma once
// One station of the desktop radio pane, 46 pixels high, the whole row a play target (except
// while its station connects): the logo, the name (in the accent colour while it plays) over the
// station's format, the scan badge, a spinner while connecting or an equalizer glyph while
// playing, and the favourite heart.

#include "app/features/radio/domain/radio_station.h"
#include "app/features/radio/presentation/utils/radio_badge_text.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace torvelina {

class BusySpinner;
class ProviderContainer;
class LabelledButton;
namespace radio {
class StationLogoImage;
}

// The colour of a badge tone; the accent tone takes the skin's accent.
QColor radioBadgeToneColour(radio::RadioBadgeTone tone, const QColor& accent);

// The badge's pill: its text in the tone's colour, its hint as the tooltip.
class RadioBadgePill : public QWidget {
    Q_OBJECT
public:
    explicit RadioBadgePill(QWidget* parent = nullptr);
    void setBadge(const radio::RadioBadgeText& badge);
    const radio::RadioBadgeText& badge() const { return badge_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont badgeFont() const;
    radio::RadioBadgeText badge_;
};

class RadioStationRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 46;
    static constexpr QRgb kHeartRed = 0xFFE05B4B;

    struct Inputs {
        radio::RadioStation station;
        bool isCurrent = false;
        bool isConnecting = false;
        std::optional<radio::RadioBadgeText> badge;
        bool isFavorite = false;
        bool operator==(const Inputs&) const = default;
    };

    RadioStationRow(std::function<void(const radio::RadioStation&)> play,
                    std::function<void(const radio::RadioStation&)> toggleFavorite,
                    ProviderContainer* logos = nullptr, QWidget* parent = nullptr);

    void setInputs(const Inputs& inputs);
    const Inputs& inputs() const { return inputs_; }
    LabelledButton* heart() const { return heart_; }
    RadioBadgePill* badgePill() const { return badge_; }
    BusySpinner* spinner() const { return spinner_; }
    QString summaryText() const;
    radio::StationLogoImage* logo() const { return logo_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();

    std::function<void(const radio::RadioStation&)> play_;
    std::function<void(const radio::RadioStation&)> toggleFavorite_;
    Inputs inputs_;
    radio::StationLogoImage* logo_;
    QLabel* name_;
    QLabel* summary_;
    RadioBadgePill* badge_;
    BusySpinner* spinner_;
    QWidget* playing_;
    LabelledButton* heart_;
};

}  // namespace torvelina
