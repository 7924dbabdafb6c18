#pragma once
// A page's content on a skin's background painting. The painting is cached per size.

#include "app/core/skins/skin_background.h"

#include <QPixmap>
#include <QWidget>

namespace torvelina {

class SkinBackgroundWidget : public QWidget {
    Q_OBJECT
public:
    SkinBackgroundWidget(SkinBackground background, QWidget* child, QWidget* parent = nullptr);
    const SkinBackground& background() const { return background_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SkinBackground background_;
    QPixmap cache_;
};

}  // namespace torvelina
