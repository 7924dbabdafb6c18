#pragma once
// The sheet that holds the lyrics panel: 82 % of the window's height at its bottom edge, over the
// page darkened to 60 % black. A tap on the darkened page or the back button closes it; a drag
// does not.

#include "app/core/navigation/overlay_layer.h"
#include "app/core/skins/skin_scope.h"
#include "platform/state/provider_container.h"

#include <optional>

namespace torvelina::player {

class LyricsPanel;

class LyricsSheet : public OverlayEntry {
    Q_OBJECT
public:
    static constexpr double kHeightShare = 0.82;
    static constexpr int kMaxWidth = 640;

    // The panel is shown in `skin`: the layer lies outside the page's scope.
    LyricsSheet(LyricsPanel* panel, const PlayerSkin& skin, QWidget* parent = nullptr);

    LyricsPanel* panel() const { return panel_; }
    QRect panelRect() const;
    void dismiss() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    SkinScope* scope_;
    LyricsPanel* panel_;
    bool closed_ = false;
};

// Opens the lyrics of the file at `path` (none: nothing playing) with `title` above them, in the
// skin of `context`'s page.
LyricsSheet* openLyricsSheet(QWidget* context, ProviderContainer* container, std::optional<QString> path,
                             QString title);

}  // namespace torvelina::player
