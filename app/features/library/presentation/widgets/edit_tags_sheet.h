#pragma once
// The sheet in which the user corrects a file's title, artist, album, year and track number.
// An empty field keeps the tag as read; only fields that differ from what was read are written.
// It closes with true after a write, with false when cancelled or when nothing changed.

#include "app/features/library/domain/track_tags.h"
#include "platform/base/result.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace torvelina::library {

class EditTagsSheet : public QWidget {
    Q_OBJECT
public:
    using TagWriter = std::function<Result<void>(const QString& path, const TrackTags& changes)>;

    // `writer` defaults to TrackTagEditor::write.
    EditTagsSheet(QString path, TrackTags asRead, TagWriter writer = {}, QWidget* parent = nullptr);

    bool isSaving() const { return saving_; }
    // The error shown under the fields; empty when none.
    QString errorText() const { return error_; }

    // As tall as its content, so the sheet opens without scrolling where the window has room.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void finished(bool written);

protected:
    void changeEvent(QEvent* event) override;

private:
    void save();
    void setSaving(bool saving);
    void showError(const QString& text);
    void retranslate();
    TrackTags fieldsAsTags() const;
    QString writeFailureText(const Error& error) const;

    QString path_;
    TrackTags asRead_;
    TagWriter writer_;
    QWidget* body_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* artistLabel_ = nullptr;
    QLabel* albumLabel_ = nullptr;
    QLabel* yearLabel_ = nullptr;
    QLabel* numberLabel_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLineEdit* artist_ = nullptr;
    QLineEdit* album_ = nullptr;
    QLineEdit* year_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLabel* trouble_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    bool saving_ = false;
    QString error_;
    std::optional<Error> lastFailure_;
};

// Opens the sheet as a modal bottom sheet above `context`'s window; true when it wrote the file.
QCoro::Task<bool> showEditTagsSheet(QWidget* context, QString path, TrackTags asRead);

}  // namespace torvelina::library
