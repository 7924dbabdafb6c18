#pragma once
// The shape of the window's dialogs and pickers: one panel centred over the dimmed page. A click
// beside the panel and Escape call dismiss(); the panel is centred again whenever the entry is
// resized or shown. Subclasses fill the panel and decide what dismissing answers.

#include "app/core/navigation/overlay_layer.h"

#include <QColor>
#include <QString>

#include <utility>

namespace torvelina {

class DimmedPanelEntry : public OverlayEntry {
    Q_OBJECT
public:
    // How the panel and the page behind it are drawn; the named setters return a changed copy.
    struct Look {
        Look(QString panelObjectName, QColor background, QColor rim)
            : panelObjectName(std::move(panelObjectName)), background(background), rim(rim) {}

        Look withRimOpacity(double opacity) const { return changed(&Look::rimOpacity, opacity); }
        Look withRadius(int px) const { return changed(&Look::radiusPx, px); }
        Look withWidth(int px) const { return changed(&Look::widthPx, px); }
        Look withChildRules(QString rules) const { return changed(&Look::childRules, std::move(rules)); }
        Look withDimAlpha(int alpha) const { return changed(&Look::dimAlpha, alpha); }

        QString panelObjectName;  // also names the panel in its style sheet
        QColor background;
        QColor rim;
        double rimOpacity = 1.0;
        int radiusPx = 12;
        int widthPx = 0;     // 0: as wide as what it holds
        QString childRules;  // style rules for what the panel holds
        int dimAlpha = 140;  // how dark the page behind turns

    private:
        template <class Field, class Value>
        Look changed(Field Look::*field, Value value) const {
            Look copy = *this;
            copy.*field = std::move(value);
            return copy;
        }
    };

    QWidget* panel() const { return panel_; }

protected:
    explicit DimmedPanelEntry(const Look& look, QWidget* parent = nullptr);

    // Centres the panel again, for when what it holds changed size; never above the top edge,
    // so a panel taller than the window keeps its title in view.
    void placePanel();
    // Hides the entry and deletes it once control returns to the event loop; false when it
    // had closed already, so an answer given twice acts once.
    bool closeEntry();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* panel_ = nullptr;
    int dimAlpha_ = 140;
    bool closed_ = false;
};

}  // namespace torvelina
