#pragma once
// A cloud-shaped button with a text: the way into the cloud from an empty library.

#include <QAbstractButton>

namespace torvelina::cloud {

class CloudShapeButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CloudShapeButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered_ = false;
};

}  // namespace torvelina::cloud
