/*
 * A search box that keeps its text and the shared search text in step in both directions. Typing
 * raises the line edit's change signal, which shows or hides the clear button and writes the text
 * to settingsSearchQueryProvider; the subscription brings changes of that provider back through
 * follow(). The clear button only empties the provider and relies on that way back to empty the
 * input. Colours and the placeholder come from restyle(), which runs again when the skin, the
 * language or the parent changes.
 */
#include "app/features/settings/presentation/widgets/settings_search_field.h"

#include "app/core/skins/skin_scope.h"
#include "app/features/settings/presentation/providers/settings_providers.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace torvelina {

namespace {

// Keeps no colour of its own: the skin is looked up at each paint, so a repaint is enough after a
// skin change.
class Magnifier : public QWidget {
public:
    explicit Magnifier(QWidget* parent) : QWidget(parent) { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        MaterialIcons::paint(p, icons::searchRounded, QRectF(rect()), SkinScope::of(this).textSecondary);
    }
};

}  // namespace

SettingsSearchField::SettingsSearchField(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("settingsSearchField"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 8, 6);
    row->setSpacing(10);
    row->addWidget(new Magnifier(this));
    input_ = new QLineEdit(this);
    input_->setObjectName(QStringLiteral("settingsSearchInput"));
    input_->setFrame(false);
    input_->setClearButtonEnabled(false);
    // Set before textChanged is connected, so showing the stored text does not write it back to
    // the provider. For the same reason the clear button's first visibility is set by hand below.
    input_->setText(container_.read(settingsSearchQueryProvider));
    row->addWidget(input_, 1);
    clear_ = new IconButton(icons::closeRounded, 18, this);
    clear_->setObjectName(QStringLiteral("settingsSearchClear"));
    clear_->setCursor(Qt::PointingHandCursor);
    row->addWidget(clear_);
    clear_->setVisible(!input_->text().isEmpty());

    connect(input_, &QLineEdit::textChanged, this, [this](const QString& text) {
        clear_->setVisible(!text.isEmpty());
        container_.notifier(settingsSearchQueryProvider).set(text);
    });
    connect(clear_, &IconButton::clicked, this,
            [this] { container_.notifier(settingsSearchQueryProvider).set(QString()); });
    query_ = container_.listen(settingsSearchQueryProvider, [this](const QString& query) { follow(query); });
    restyle();
}

void SettingsSearchField::follow(const QString& query) {
    // Ends the round trip: after a keystroke the provider holds what the input already shows, and
    // calling setText() then would throw the cursor to the end in the middle of an edit.
    if (input_->text() == query) return;
    input_->setText(query);
    input_->setCursorPosition(int(query.size()));
}

void SettingsSearchField::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(skin.border, 1));
    p.setBrush(skin.surface);
    // The half pixel inset centres the 1 px pen on pixel centres: at a width of 300 the outline
    // runs from 0.5 to 299.5 and stays inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

bool SettingsSearchField::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType() ||
        event->type() == QEvent::ParentChange)
        restyle();
    return QWidget::event(event);
}

void SettingsSearchField::restyle() {
    const PlayerSkin& skin = SkinScope::of(this);
    input_->setPlaceholderText(AppLocalizations::of(this).settingsSearchHint());
    input_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; "
                                         "font-size: 15px; selection-background-color: %2; }")
                              .arg(skin.textPrimary.name(), skin.accent.name()));
    // The placeholder's colour is not part of the style sheet above; it is set through its own
    // palette role.
    QPalette palette = input_->palette();
    palette.setColor(QPalette::PlaceholderText, skin.textMuted);
    input_->setPalette(palette);
    clear_->setIconColor(skin.textSecondary);
    update();
}

}  // namespace torvelina
