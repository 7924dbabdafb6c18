#pragma once
// The column on the left of the desktop home: the brand, one button per section, and at the
// bottom the settings button and the application-fullscreen button. It changes no state: the
// shell hands it the selected section and two actions. Normal form 208 pixels wide with labels,
// compact form 72 pixels wide with icons only and the labels as tooltips.

#include "app/core/navigation/desktop_section.h"
#include "app/core/theme/material_icons.h"

#include <QAbstractButton>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace torvelina {

class IconButton;

struct NavigationDestination {
    DesktopSection section;
    MaterialIcon icon;
};
// The eight destinations in their order; settings is reached by its own button.
const std::vector<NavigationDestination>& navigationDestinations();

// One destination: 44 pixels high; accent icon and bold label on a 14 % accent background when
// selected (the background fades over 200 ms), grey otherwise.
class NavigationButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    NavigationButton(NavigationDestination destination, QWidget* parent = nullptr);

    DesktopSection section() const { return destination_.section; }
    void setLook(bool compact, bool selected);
    bool selected() const { return selected_; }
    bool compact() const { return compact_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    NavigationDestination destination_;
    bool compact_ = false;
    bool selected_ = false;
    bool hovered_ = false;
    double highlight_ = 0;  // 0..1, the animated background
    QVariantAnimation fade_;
};

class NavigationPane : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        bool compact = false;
        DesktopSection selected = DesktopSection::library;
        bool fullscreen = false;
        std::function<void()> toggleFullscreen;
        std::function<void(DesktopSection)> select;
    };

    explicit NavigationPane(QWidget* parent = nullptr);

    void setInputs(Inputs inputs);
    const Inputs& inputs() const { return inputs_; }

    NavigationButton* button(DesktopSection section) const;
    IconButton* settingsButton() const { return settings_; }
    IconButton* fullscreenButton() const { return fullscreen_; }
    QLabel* groupHeader() const { return groupHeader_; }
    QLabel* brandText() const { return brandText_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    Inputs inputs_;
    QWidget* brandMark_;
    QLabel* brandText_;
    QLabel* groupHeader_;
    std::vector<NavigationButton*> buttons_;
    QVBoxLayout* bottom_;
    std::optional<bool> bottomCompact_;
    IconButton* settings_;
    IconButton* fullscreen_;
};

}  // namespace torvelina
