#pragma once
// The body of the cover sheet: a title and an entry per choice (a picture for the whole folder,
// for the whole album, and removing the user's own cover when there is one). Each entry shows a
// one-line subtitle, cut with an ellipsis. Choosing an entry emits its value.

#include <QPushButton>
#include <QString>
#include <QWidget>

class QLabel;
class AppLocalizations;

namespace torvelina::library {

class CoverSheetEntry : public QPushButton {
    Q_OBJECT
public:
    CoverSheetEntry(const QString& title, const QString& subtitle, QWidget* parent = nullptr);
    QString subtitle() const { return subtitle_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString subtitle_;
    QLabel* subtitleLabel_ = nullptr;
};

class CoverSheetContent : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString folderSubtitle;
        QString albumSubtitle;
        bool offersRemoval = false;
    };

    static inline const QString kFolder = QStringLiteral("folder");
    static inline const QString kAlbum = QStringLiteral("album");
    static inline const QString kRemove = QStringLiteral("remove");

    CoverSheetContent(const AppLocalizations& l10n, const Texts& texts, QWidget* parent = nullptr);

signals:
    void chosen(const QString& value);
};

}  // namespace torvelina::library
