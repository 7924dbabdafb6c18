#pragma once
// A titled group of settings rows that folds and unfolds by its header and remembers whether it
// is open (SectionsLayout, under the section's key). Below a SettingsSearchScope with a search
// text it shows, open and without its arrow, only its rows that are SettingsTiles whose title or
// subtitle holds the text; other rows (sliders, notes, status lines) never match; with no match
// the whole section goes.

#include "app/features/settings/presentation/widgets/sections_layout.h"
#include "platform/state/provider_container.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace torvelina {

class SettingsSectionHeader;

class SettingsSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int kArrowTurnMs = 160;
    static constexpr int kScrollMs = 180;
    // Where a header that was tapped comes to rest: this share of the list's height from its top.
    static constexpr double kScrollAlignment = 0.08;

    // `key` names the section for its remembered state (the key of its title text).
    SettingsSection(QString key, const QString& title, std::shared_ptr<SectionsLayout> layout,
                    QWidget* parent = nullptr);
    SettingsSection(ProviderContainer& container, QString key, const QString& title,
                    QWidget* parent = nullptr);

    const QString& key() const { return key_; }
    void addRow(QWidget* row);
    void setTitle(const QString& title);
    QString title() const;

    // Whether the rows show: always while searching, else the section's own state.
    bool isOpen() const;
    bool searching() const { return !query_.isEmpty(); }
    // Folds or unfolds as a tap on the header does (nothing while searching).
    void toggle();
    // The rows the section holds, in order.
    QList<QWidget*> rows() const;
    // Whether a row shows now (its section open, the search matching it, and shown by its owner).
    bool rowShown(const QWidget* row) const;
    SettingsSectionHeader* header() const { return header_; }

protected:
    bool event(QEvent* event) override;

private:
    void refilter();
    void restyle();
    void scrollHeaderIntoView();

    QString key_;
    std::shared_ptr<SectionsLayout> layout_;
    bool open_ = true;
    QString query_;
    SettingsSectionHeader* header_;
    QWidget* body_;
    QVBoxLayout* rows_;
    QList<QWidget*> slots_;
    QPointer<QVariantAnimation> scroll_;
};

// The section's header: its title and, while not searching, the arrow that turns with its state.
class SettingsSectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSectionHeader(SettingsSection* section);

    void setTitle(const QString& title);
    const QString& title() const { return title_; }
    // Open and searching as the section shows them; the arrow turns over kArrowTurnMs.
    void present(bool open, bool searching, bool animate);
    // The arrow's turn: 0 pointing down (open), -0.25 pointing right (closed).
    double arrowTurn() const { return turn_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SettingsSection* section_;
    QString title_;
    bool searching_ = false;
    double turn_ = 0;
    QVariantAnimation turning_;
};

}  // namespace torvelina
