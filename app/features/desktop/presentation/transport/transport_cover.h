#pragma once
// The 56-pixel cover of the transport bar: a station's badge, else the track's artwork decoded at
// twice its shown size, else a music note on a dark square. The file's existence is tested on every update;
// the last picture stays until a new one is decoded, and a file that fails to decode shows the note.

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

namespace torvelina {

class TransportCover : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 56;
    static constexpr int kDecodeSide = 112;

    explicit TransportCover(QWidget* parent = nullptr);

    void setArtworkPath(const std::optional<QString>& path);
    // A station shows its badge (the first letter of its name) instead of artwork.
    void setStationName(const std::optional<QString>& name);
    bool showsArtwork() const { return !image_.isNull(); }
    // Decodes since construction (a test tells a kept picture from a new decode).
    int decodes() const { return decodes_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> stationName_;
    QString decodedPath_;
    QImage image_;
    int decodes_ = 0;
};

}  // namespace torvelina
