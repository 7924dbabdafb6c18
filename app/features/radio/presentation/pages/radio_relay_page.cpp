/*
 * Builds a form for a relay address, its key and an on/off switch, and lets the user test the
 * address before saving it. The constructor fills the fields from radioRelayProvider; after that
 * the widgets themselves hold the edits. check() starts a detached task that reports back through
 * showCheckResult(), while save() hands all three values to the provider's notifier and closes the
 * page once they are accepted. A check's result and a refused save share one label. Colours are
 * applied apart from this by restyle(), at the end of construction and again on a skin change.
 */
#include "app/features/radio/presentation/pages/radio_relay_page.h"

#include "app/core/navigation/navigation_stack.h"
#include "app/core/skins/skin_scope.h"
#include "app/shared/widgets/appearance_app_bar.h"
#include "app/features/radio/presentation/providers/radio_relay_provider.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/label_style.h"
#include "app/shared/widgets/toggle_switch.h"
#include "platform/state/async_tasks.h"
#include "platform/state/provider_container.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace torvelina::radio {

namespace {

// The check button's text at rest. check() swaps in the one below, and showCheckResult() puts this
// one back.
const QString kRelayCheckText = QStringLiteral("Проверить связь");
const QString kRelayCheckingText = QStringLiteral("Проверяю\u2026");

// Free, so nothing of the page is captured across the wait: the page may be gone by its end.
QCoro::Task<> runRelayPageCheck(QPointer<RadioRelayPage> page, QString base, RadioRelayHealthLimits limits) {
    const QString result = co_await checkRadioRelayHealth(std::move(base), limits);
    // QPointer becomes null once the page is deleted, so a late result is dropped instead of
    // reaching destroyed widgets.
    if (page) page->showCheckResult(result);
}

QLineEdit* relayField(QWidget* parent, const QString& name, const QString& hint) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    // No completion or correction: an address and a key are typed exactly.
    field->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    return field;
}

}  // namespace

// Creation order is screen order, as the rows are appended to one column. A widget that restyle()
// should colour has to be kept in a member or in one of the two label lists.
RadioRelayPage::RadioRelayPage(ProviderContainer& container, RadioRelayHealthLimits limits, QWidget* parent)
    : QWidget(parent), container_(container), limits_(limits) {
    auto frame = buildAppearancePage(this, QStringLiteral("radioRelay"));
    appBarBack_ = frame.bar.back;
    appBarTitle_ = frame.bar.title;
    QVBoxLayout* column = frame.column;
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(10);
    // Appends a wrapped label and files it in the list that later decides its style: texts_ gives
    // the primary colour at 14, footnotes_ the secondary colour at 12. The label is returned for
    // callers that keep it, such as plainWarning_.
    const auto addText = [&](const QString& text, const QString& name, QList<QLabel*>& into) {
        auto* label = new QLabel(text, frame.content);
        label->setObjectName(name);
        label->setWordWrap(true);
        column->addWidget(label);
        into << label;
        return label;
    };
    addText(QStringLiteral("Радио пойдёт через ваш сервер, а не напрямую. Это нужно там, где оператор режет часть "
                           "станций: для него это обычное соединение с сайтом, и резать его нечем."),
            QStringLiteral("radioRelayExplanation"), texts_);

    const RadioRelay& stored = container_.read(radioRelayProvider);
    addText(QStringLiteral("Адрес сервера"), QStringLiteral("radioRelayBaseUrlLabel"), texts_);
    baseUrl_ = relayField(frame.content, QStringLiteral("radioRelayBaseUrl"), QStringLiteral("http://192.168.1.10:8080"));
    baseUrl_->setText(stored.baseUrl);
    column->addWidget(baseUrl_);
    plainWarning_ = addText(QStringLiteral("Адрес без шифрования (http://): ключ и адреса станций по дороге к серверу "
                                           "видны всем, кто видит вашу сеть."),
                            QStringLiteral("radioRelayPlainWarning"), footnotes_);
    addText(QStringLiteral("Ключ"), QStringLiteral("radioRelayKeyLabel"), texts_);
    key_ = relayField(frame.content, QStringLiteral("radioRelayKey"), QStringLiteral("выдаёт хозяин сервера"));
    // Masks only what is drawn: text() still returns the key as typed, which is what save() reads.
    key_->setEchoMode(QLineEdit::Password);
    key_->setText(stored.key);
    column->addWidget(key_);
    addText(container_.notifier(radioRelayProvider).keyWhereText(), QStringLiteral("radioRelayKeyWhere"), footnotes_);

    auto* switchRow = new QHBoxLayout;
    auto* switchLabel = new QLabel(QStringLiteral("Пускать радио через сервер"), frame.content);
    switchLabel->setObjectName(QStringLiteral("radioRelaySwitchLabel"));
    // Made without addText, so it has to be listed by hand to get its style from restyle().
    texts_ << switchLabel;
    enabled_ = new ToggleSwitch(frame.content);
    enabled_->setObjectName(QStringLiteral("radioRelaySwitch"));
    // The visible label is a separate widget, so the switch needs the same words itself for screen
    // readers.
    enabled_->setAccessibleName(switchLabel->text());
    enabled_->setChecked(stored.enabled);
    switchRow->addWidget(switchLabel, 1);
    switchRow->addWidget(enabled_);
    column->addLayout(switchRow);

    auto* checkRow = new QHBoxLayout;
    check_ = new QPushButton(kRelayCheckText, frame.content);
    check_->setObjectName(QStringLiteral("radioRelayCheck"));
    checkResult_ = new QLabel(frame.content);
    checkResult_->setObjectName(QStringLiteral("radioRelayCheckResult"));
    checkResult_->setWordWrap(true);
    checkResult_->hide();
    texts_ << checkResult_;
    checkRow->addWidget(check_);
    checkRow->addWidget(checkResult_, 1);
    column->addLayout(checkRow);

    save_ = new QPushButton(QStringLiteral("Сохранить"), frame.content);
    save_->setObjectName(QStringLiteral("radioRelaySave"));
    column->addWidget(save_, 0, Qt::AlignLeft);
    addText(QStringLiteral("Станции с плейлистом (HLS) идут напрямую всегда: сервер отдаёт один непрерывный поток, "
                           "а им нужны отдельные куски."),
            QStringLiteral("radioRelayFootnote"), footnotes_);
    column->addStretch(1);

    const auto showWarning = [this] {
        plainWarning_->setVisible(RadioRelay::normalizeBase(baseUrl_->text()).startsWith(QLatin1String("http://"),
                                                                                        Qt::CaseInsensitive));
    };
    connect(baseUrl_, &QLineEdit::textChanged, this, showWarning);
    // The stored address was set before the connection existed, so its textChanged was not seen;
    // this call gives the warning its first state.
    showWarning();
    connect(check_, &QPushButton::clicked, this, &RadioRelayPage::check);
    connect(save_, &QPushButton::clicked, this, &RadioRelayPage::save);
    restyle();
}

bool RadioRelayPage::event(QEvent* event) {
    if (event->type() == SkinScope::changedEventType()) restyle();
    return QWidget::event(event);
}

// Reads the skin afresh and sets the styles whole, so it can run any number of times. It touches
// widgets from all over the form and therefore comes last in the constructor.
void RadioRelayPage::restyle() {
    const PlayerSkin& skin = SkinScope::of(this);
    styleAppearanceAppBar(this, AppearanceAppBar{static_cast<IconButton*>(appBarBack_), appBarTitle_},
                                  QStringLiteral("Свой сервер радио"), skin);
    for (QLabel* label : texts_) styleLabel(label, {skin.textPrimary, 14, 400, {}, 0});
    for (QLabel* label : footnotes_) styleLabel(label, {skin.textSecondary, 12, 400, {}, 0});
    const QString field = QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; "
                                         "border-radius: 6px; padding: 6px; }")
                              .arg(skin.textPrimary.name(), skin.surface.name(), skin.border.name());
    baseUrl_->setStyleSheet(field);
    key_->setStyleSheet(field);
    // %1 colours both text and border. When disabled, as check_ is while a check runs, both turn
    // to the muted %3.
    const QString button = QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %1; "
                                          "border-radius: 6px; padding: 6px 14px; } "
                                          "QPushButton:disabled { color: %3; border-color: %3; }")
                               .arg(skin.accent.name(), skin.surface.name(), skin.textMuted.name());
    check_->setStyleSheet(button);
    save_->setStyleSheet(button);
}

// Tests the address as typed, saved or not; the key and the switch take no part. checking_ admits
// one check at a time and stays set until showCheckResult().
void RadioRelayPage::check() {
    if (checking_) return;
    checking_ = true;
    check_->setText(kRelayCheckingText);
    check_->setEnabled(false);
    // An earlier result must not be taken for the answer to the check now running.
    checkResult_->clear();
    checkResult_->hide();
    startDetached(runRelayPageCheck(QPointer<RadioRelayPage>(this), baseUrl_->text(), limits_), "checking the relay");
}

// The flag and the button are released together: with checking_ left set, check() would return at
// once on the next click.
void RadioRelayPage::showCheckResult(const QString& text) {
    checking_ = false;
    check_->setText(kRelayCheckText);
    check_->setEnabled(true);
    checkResult_->setText(text);
    checkResult_->show();
}

// On failure the page stays open with the typed values intact and the reason shown; only a
// successful save closes it.
void RadioRelayPage::save() {
    const Result<void> saved =
        container_.notifier(radioRelayProvider).save(baseUrl_->text(), enabled_->isChecked(), key_->text());
    if (!saved) {
        checkResult_->setText(QStringLiteral("Не сохранено: ") + QString::fromStdString(saved.errorMessage()));
        checkResult_->show();
        return;
    }
    close();
}

// Hides QWidget::close(), which is not virtual, so the last call must stay qualified or it would
// call itself without end.
void RadioRelayPage::close() {
    // pop() is told no page, so it is used only when this one is on top; otherwise the page is
    // closed as an ordinary widget.
    if (auto* stack = NavigationStack::of(this); stack && stack->top() == this) {
        stack->pop();
        return;
    }
    QWidget::close();
}

}  // namespace torvelina::radio
