#pragma once
// The translucent modal sheet for menus and choice dialogs: it rises from the bottom of the
// window over a dimmed page, shows the page blurred behind its content and closes on a tap
// outside, a downward drag or the back button.

#include "app/core/navigation/overlay_layer.h"
#include "app/core/skins/player_skin.h"

#include <QFuture>
#include <QImage>
#include <QPointer>
#include <QPromise>
#include <QVariant>

#include <functional>
#include <memory>

namespace torvelina {

class GlassBottomSheet : public OverlayEntry {
    Q_OBJECT
public:
    struct Options {
        double borderRadius = 20;
        bool isScrollControlled = false;  // false: at most 9/16 of the window's height
    };
    using Builder = std::function<QWidget*(GlassBottomSheet& sheet)>;

    static constexpr double kBackdropSigma = 15;
    static constexpr int kMaxWidth = 640;

    GlassBottomSheet(PlayerSkin skin, Options options, QWidget* parent = nullptr);
    ~GlassBottomSheet() override;

    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    const Options& options() const { return options_; }

    // Closes the sheet with a result (once; later calls do nothing).
    void close(const QVariant& result = {});
    void dismiss() override { close(); }
    QFuture<QVariant> result() const { return future_; }

    // Where the sheet's panel lies, in the sheet's coordinates.
    QRect panelRect() const;

signals:
    void closed(const QVariant& result);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutContent();
    void refreshBackdrop();

    PlayerSkin skin_;
    Options options_;
    QPointer<QWidget> content_;
    std::shared_ptr<QPromise<QVariant>> promise_;
    QFuture<QVariant> future_;
    QImage backdrop_;
    bool closed_ = false;
    bool dragging_ = false;
    double pressY_ = 0;
    int dragOffset_ = 0;
};

// Opens a glass sheet above the window `context` is in; the future completes with the result
// given to GlassBottomSheet::close (an empty value when dismissed) as the sheet closes.
QFuture<QVariant> showGlassBottomSheet(QWidget* context, const PlayerSkin& skin,
                                       const GlassBottomSheet::Builder& builder,
                                       GlassBottomSheet::Options options = {});

}  // namespace torvelina
