#pragma once
// A small framed box, 62 × 30 pixels, with one time (or "LIVE") centred in figures of equal width.

#include <QString>
#include <QWidget>

namespace torvelina {

class TransportTimeReadout : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 62;
    static constexpr int kHeight = 30;

    explicit TransportTimeReadout(QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

}  // namespace torvelina
