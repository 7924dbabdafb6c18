#pragma once
// A one-line label that cuts its text with an ellipsis when it does not fit; text() keeps the
// whole text (tests and assistive technology read it).

#include <QLabel>

namespace torvelina {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    // The part of the text shown now.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace torvelina
