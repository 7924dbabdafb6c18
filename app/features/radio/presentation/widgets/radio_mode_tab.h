#pragma once
// The radio page's choice buttons: a mode tab (a mark over its label; the Hi-Res tab's mark is
// the Hi-Res badge) and the full-width single-artist radio tile. Both paint themselves from the
// skin and report their selected state to accessibility.

#include "app/core/skins/player_skin.h"
#include "app/features/radio/domain/radio_catalog.h"

#include <QAbstractButton>

namespace torvelina {

class RadioModeTab : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr QRgb kHiResAmber = 0xFFFFB300;

    RadioModeTab(radio::RadioMode mode, QWidget* parent = nullptr);
    radio::RadioMode mode() const { return mode_; }
    void setLook(const PlayerSkin& skin, bool selected, bool quiet);
    bool selected() const { return selected_; }
    QSize sizeHint() const override { return {80, 58}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    radio::RadioMode mode_;
    PlayerSkin skin_;
    bool selected_ = false;
    bool quiet_ = false;
};

class RadioArtistTile : public QAbstractButton {
    Q_OBJECT
public:
    explicit RadioArtistTile(QWidget* parent = nullptr);
    void setLook(const PlayerSkin& skin, bool selected, const QString& title, const QString& subtitle);
    bool selected() const { return selected_; }
    const QString& subtitle() const { return subtitle_; }
    QSize sizeHint() const override { return {200, 52}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PlayerSkin skin_;
    bool selected_ = false;
    QString title_;
    QString subtitle_;
};

}  // namespace torvelina
