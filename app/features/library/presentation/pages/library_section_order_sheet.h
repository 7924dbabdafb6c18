#pragma once
// The sheet in which the user drags the library's sections into a new order. Rows move only by
// their handle (or Alt+Up/Alt+Down on the focused row); nothing is stored until Done, which
// closes the sheet answering the new order. Cancel, Esc and a click outside answer nothing.

#include "app/features/library/domain/library_section.h"

#include <QList>
#include <QListWidget>
#include <QPointer>
#include <QWidget>

#include <optional>

class AppLocalizations;

namespace torvelina {
class GlassBottomSheet;
}

namespace torvelina::library {

QString librarySectionLabel(const AppLocalizations& texts, LibrarySection section);

// The list of the sheet: a drag starts only on a row's handle, at the row's right end.
class SectionOrderList : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kHandleWidth = 44;
    static constexpr int kRowHeight = 52;

    explicit SectionOrderList(QWidget* parent = nullptr);
    QList<LibrarySection> order() const;
    void setOrder(const QList<LibrarySection>& order);
    // Moves a row as a drop would (tests and the keyboard).
    void moveRow(int from, int to);
    // Where the handle of `row` lies, in viewport coordinates.
    QRect handleRect(int row) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool pressedOnHandle_ = false;
};

class LibrarySectionOrderSheet : public QWidget {
    Q_OBJECT
public:
    LibrarySectionOrderSheet(QList<LibrarySection> order, GlassBottomSheet* sheet, QWidget* parent = nullptr);
    SectionOrderList* list() const { return list_; }

private:
    QPointer<GlassBottomSheet> sheet_;
    SectionOrderList* list_ = nullptr;
};

// Encodes an answer of the sheet; none when the sheet closed without one.
std::optional<QList<LibrarySection>> sectionOrderAnswer(const QVariant& result);

}  // namespace torvelina::library
