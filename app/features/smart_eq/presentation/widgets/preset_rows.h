#pragma once
// The rows of the studio's preset panel. `PresetRow`: a preset's name in capitals, gold when
// selected, with a heart (when the row shows one) whose tap only toggles the favourite.
// `SavePresetRow`: the gold "save preset" row at the top.

#include <QWidget>

#include <functional>

namespace torvelina::smart_eq {

class PresetRow : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QString name;
        bool selected = false;
        bool favourite = false;
        bool showFavourite = false;
    };
    static constexpr double kHeartSize = 13.0;

    PresetRow(std::function<void()> onTap, std::function<void()> onFavouriteTap, QWidget* parent = nullptr);
    void setLook(Look look);
    const Look& look() const { return look_; }
    bool showsHeart() const { return look_.showFavourite; }
    // Where the heart is (empty without one).
    QRectF heartRect() const;

    QSize sizeHint() const override { return {200, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onTap_;
    std::function<void()> onFavouriteTap_;
    Look look_;
};

class SavePresetRow : public QWidget {
    Q_OBJECT
public:
    explicit SavePresetRow(std::function<void()> onTap, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {200, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onTap_;
};

}  // namespace torvelina::smart_eq
