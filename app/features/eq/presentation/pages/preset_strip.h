#pragma once
// The band of preset chips under the equalizer page's header, wrapping onto more rows: a save
// chip, the user's presets (teal; a long press or a right click asks to delete one) and the
// built-in presets (gold). The chip whose name is the current document's is selected.

#include "app/features/eq/domain/eq_document.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace torvelina {

class WrapRow;

class PresetChip : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;

    PresetChip(QString label, QColor accent, bool withSaveIcon = false, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool selected() const { return selected_; }
    const QString& label() const { return label_; }
    QSize sizeHint() const override;

signals:
    void longPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString label_;
    QColor accent_;
    bool saveIcon_;
    bool selected_ = false;
    bool longPressFired_ = false;
    QTimer longPress_;
};

class PresetStrip : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(QString presetId)> onApplyBuiltin;
        std::function<void(eq::EqDocument)> onApplyUser;
        std::function<void()> onSave;
        std::function<void(QString name)> onDeleteUser;
    };

    explicit PresetStrip(Actions actions, QWidget* parent = nullptr);

    void present(const QString& currentName, const QList<eq::EqDocument>& userPresets);

    PresetChip* saveChip() const { return save_; }
    QList<PresetChip*> userChips() const { return userChips_; }
    QList<PresetChip*> builtinChips() const { return builtinChips_; }
    // The chip of a user or built-in preset by its name; none when there is none.
    PresetChip* chip(const QString& name) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void rebuild(const QList<eq::EqDocument>& userPresets);
    void select(const QString& currentName);

    Actions actions_;
    WrapRow* row_ = nullptr;
    PresetChip* save_ = nullptr;
    QList<PresetChip*> userChips_;
    QList<PresetChip*> builtinChips_;
    std::optional<QStringList> shownUserNames_;
    QString currentName_;
};

}  // namespace torvelina
