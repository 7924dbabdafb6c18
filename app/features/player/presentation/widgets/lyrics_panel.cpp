/*
 * Builds a sheet-like panel that loads one track's lyrics and shows them on one of four stacked
 * pages: spinner, timed lines, plain text or a "not found" note. The constructor builds the
 * widgets, applies the skin and starts a detached coroutine, which hands its result to
 * showLyrics(). That call picks the page and sets showing_, which setPosition(), badgeShown() and
 * plainText() depend on. For timed lines it also subscribes to the player's position, so each new
 * position goes through setPosition() to the highlight and the scroll offset.
 */
#include "app/features/player/presentation/widgets/lyrics_panel.h"

#include "app/core/skins/skin_scope.h"
#include "app/features/player/presentation/widgets/player_colors.h"
#include "app/features/library/data/lyrics/lyrics_service.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/player/domain/lyrics_panel_rules.h"
#include "app/features/player/presentation/widgets/lyric_lines_view.h"
#include "app/features/player/presentation/widgets/player_icon.h"
#include "app/features/player/presentation/widgets/player_icons.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/busy_spinner.h"
#include "app/shared/widgets/elided_label.h"
#include "app/shared/widgets/label_style.h"
#include "platform/state/async_tasks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace torvelina::player {

namespace {

constexpr int kLyricsCornerRadius = 20;

// Timed lines first, then the plain text; any failure is "no lyrics". A panel closed meanwhile
// takes nothing.
QCoro::Task<> loadLyricsInto(QPointer<LyricsPanel> panel, std::shared_ptr<library::LyricsService> service,
                             QString path) {
    // The parameters are taken by value, so the suspended coroutine owns its path and its share of
    // the service. The QPointer turns null when the panel is destroyed.
    std::optional<std::vector<library::LyricLine>> timed;
    std::optional<QString> plain;
    try {
        timed = co_await service->getSyncedLyrics(path);
        // Every resume needs a new check, since the panel may have gone during the wait. Leaving
        // here also spares the second read.
        if (!panel) co_return;
        if (!timed || timed->empty()) {
            // An empty list counts as no timed lyrics, so the plain text is read in that case too.
            timed.reset();
            plain = co_await service->getLyrics(path);
        }
    } catch (const std::exception& error) {
        qWarning().noquote() << "Lyrics could not be read:" << error.what();
        // A failure in either read ends here with both results cleared, which showLyrics() turns
        // into the empty page.
        timed.reset();
        plain.reset();
    }
    if (!panel) co_return;
    panel->showLyrics(std::move(timed), std::move(plain));
}

}  // namespace

LyricsPanel::LyricsPanel(Setup setup, ProviderContainer* container, QWidget* parent)
    : QWidget(parent), setup_(std::move(setup)), container_(container) {
    setObjectName(QStringLiteral("lyricsPanel"));
    // Icons and spinner start with an invalid QColor; refreshLook() gives them their real colours
    // at the end of the constructor.
    icon_ = new PlayerIcon(lyricsIcon, QColor(), 22, this);
    title_ = new ElidedLabel(this);
    title_->setObjectName(QStringLiteral("lyricsTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setText(setup_.title);
    badge_ = new QLabel(QStringLiteral("SYNC"), this);
    badge_->setObjectName(QStringLiteral("lyricsSyncBadge"));
    badge_->hide();
    divider_ = new QWidget(this);
    divider_->setFixedHeight(1);

    spinner_ = new BusySpinner(24, QColor(), this);
    timed_ = new LyricLinesView(this);
    plain_ = new QLabel(this);
    plain_->setObjectName(QStringLiteral("lyricsPlain"));
    // Rich text only for the line height: the lyrics themselves are escaped.
    plain_->setTextFormat(Qt::RichText);
    plain_->setWordWrap(true);
    plain_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    plain_->setContentsMargins(20, 20, 20, 20);
    plainArea_ = new QScrollArea(this);
    plainArea_->setWidget(plain_);
    // The label takes the viewport's width, so long lines wrap and the text scrolls vertically
    // alone.
    plainArea_->setWidgetResizable(true);
    plainArea_->setFrameShape(QFrame::NoFrame);
    plainArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without transparent backgrounds the scroll area would cover the skin colour that
    // paintEvent() fills in.
    plainArea_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));

    empty_ = new QWidget(this);
    empty_->setObjectName(QStringLiteral("lyricsEmpty"));
    emptyIcon_ = new PlayerIcon(lyricsOutlinedIcon, QColor(), 64, empty_);
    emptyTitle_ = new QLabel(empty_);
    emptyAdd_ = new QLabel(empty_);
    emptyEmbed_ = new QLabel(empty_);
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(emptyIcon_, 0, Qt::AlignHCenter);
    emptyColumn->addSpacing(16);
    for (QLabel* label : {emptyTitle_, emptyAdd_, emptyEmbed_}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        emptyColumn->addWidget(label);
    }
    emptyColumn->addStretch(1);

    auto* spinnerBox = new QWidget(this);
    auto* spinnerLayout = new QVBoxLayout(spinnerBox);
    spinnerLayout->addWidget(spinner_, 0, Qt::AlignCenter);
    content_ = new QStackedWidget(this);
    // A QStackedWidget makes its first added page current, so the spinner shows until showLyrics()
    // chooses another page.
    content_->addWidget(spinnerBox);
    content_->addWidget(timed_);
    content_->addWidget(plainArea_);
    content_->addWidget(empty_);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 4, 20, 12);
    header->setSpacing(10);
    header->addWidget(icon_);
    header->addWidget(title_, 1);
    header->addWidget(badge_);
    auto* column = new QVBoxLayout(this);
    // The 20 px top margin leaves room for the grab bar, which paintEvent() draws from y = 8 to y
    // = 12.
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    column->addWidget(divider_);
    column->addWidget(content_, 1);

    // Has to come after all widgets exist, because it styles nearly every one of them.
    refreshLook();
    // With nothing to read or nothing to read it with, the panel goes straight to the empty page
    // and no task starts.
    if (!setup_.path || setup_.path->isEmpty() || !setup_.service) {
        showLyrics(std::nullopt, std::nullopt);
        return;
    }
    startDetached(loadLyricsInto(QPointer<LyricsPanel>(this), setup_.service, *setup_.path), "reading lyrics");
}

LyricsPanel::~LyricsPanel() = default;

// Falls through from timed to plain to empty; a missing value and an empty one are treated alike.
// The arguments are consumed, so the timed lines are moved into the list view.
void LyricsPanel::showLyrics(std::optional<std::vector<library::LyricLine>> timed, std::optional<QString> plain) {
    if (timed && !timed->empty()) {
        // setPosition() does nothing unless showing_ is timed, and it reads the view's lines, so
        // both are set before a position can arrive.
        showing_ = Showing::timed;
        timed_->setLines(std::move(*timed));
        content_->setCurrentWidget(timed_);
        // From now on the position moves the highlighted line.
        if (container_) {
            player_ = container_->watch(select(playback::playerProvider, &playback::PlayerState::position),
                                        [this](const playback::PlayerState::Duration& position) {
                                            setPosition(std::chrono::duration_cast<std::chrono::microseconds>(position));
                                        });
        } else {
            // With no player to follow, the list starts at zero and then waits for the owner's
            // calls to setPosition().
            setPosition(std::chrono::microseconds(0));
        }
    } else if (plain && !plain->isEmpty()) {
        showing_ = Showing::plain;
        // The label holds HTML, so the unescaped original is kept apart for plainText().
        plainLyrics_ = *plain;
        // Escaping comes before the line breaks are swapped in, or the inserted <br> tags would be
        // escaped as well. For example "a<b", newline, "c" becomes "a&lt;b<br>c".
        plain_->setText(QStringLiteral("<div style=\"line-height:180%\">") +
                        plain->toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
                        QStringLiteral("</div>"));
        content_->setCurrentWidget(plainArea_);
    } else {
        showing_ = Showing::empty;
        content_->setCurrentWidget(empty_);
    }
    badge_->setVisible(showing_ == Showing::timed);
}

// Moves the highlight for each position, but scrolls just when the current line changes. Calls
// made before timed lines show are dropped.
void LyricsPanel::setPosition(std::chrono::microseconds position) {
    if (showing_ != Showing::timed) return;
    const int line = currentLyricLine(timed_->lines(), position);
    timed_->setCurrent(line);
    // Many positions fall within one line; scrolling for each would keep pulling the list back.
    // lastScrolled_ starts at -1, so an index of -1 causes no first scroll.
    if (line == lastScrolled_) return;
    lastScrolled_ = line;
    // The zero timer scrolls once control is back in the event loop, not inside the call that has
    // just filled the list or switched the page. With this as its context, it does not fire after
    // the panel is destroyed.
    QTimer::singleShot(0, this, [this, line] { timed_->scrollTo(lyricScrollOffset(line)); });
}

// isHidden() reflects the badge's own flag, so the answer holds even while the panel itself is not
// on screen; isVisible() would then be false.
bool LyricsPanel::badgeShown() const { return !badge_->isHidden(); }

QString LyricsPanel::title() const { return title_->text(); }

QString LyricsPanel::plainText() const { return showing_ == Showing::plain ? plainLyrics_ : QString(); }

// Reads the skin and the translations afresh and reapplies them, so it can run any number of
// times. It leaves the page and the lyrics as they are.
void LyricsPanel::refreshLook() {
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& t = AppLocalizations::of(this);
    icon_->setColour(skin.accent);
    styleLabel(title_, {skin.accent, 16, 700, skin.titleFont});
    // HexArgb keeps the alpha in the colour's name. The default format drops it, and the 15 % fill
    // would come out opaque.
    badge_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 6px;"
                                         " padding: 2px 6px; font-family: Montserrat; font-size: 10px;"
                                         " font-weight: 700; letter-spacing: 1.5px; }")
                              .arg(skin.accent.name(QColor::HexArgb), fadedBy(skin.accent, 0.15).name(QColor::HexArgb),
                                   fadedBy(skin.accent, 0.4).name(QColor::HexArgb)));
    divider_->setStyleSheet(
        QStringLiteral("background: %1;").arg(fadedBy(skin.textMuted, 0.2).name(QColor::HexArgb)));
    spinner_->setColour(skin.accent);
    styleLabel(plain_, {skin.textPrimary, 15, 400, QStringLiteral("Montserrat")});
    emptyIcon_->setColour(fadedBy(skin.textMuted, 0.4));
    emptyTitle_->setText(t.lyricsNotFound());
    styleLabel(emptyTitle_, {skin.textPrimary, 16, 500, QString()});
    emptyAdd_->setText(t.lyricsAddLrc());
    styleLabel(emptyAdd_, {fadedBy(skin.textMuted, 0.6), 13, 400, QString()});
    emptyEmbed_->setText(t.lyricsOrEmbed());
    styleLabel(emptyEmbed_, {fadedBy(skin.textMuted, 0.4), 12, 400, QString()});
    update();
}

// Paints the background with two rounded top corners and square bottom ones, then the accent edge
// and the grab bar.
void LyricsPanel::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    const double rr = kLyricsCornerRadius;
    QPainterPath shape;
    shape.moveTo(r.left(), r.bottom());
    shape.lineTo(r.left(), r.top() + rr);
    // Qt measures angles counter-clockwise from three o'clock, so 180 with a sweep of -90 runs
    // clockwise from the left edge to the top. In a panel 400 wide the arc goes from (0, 20) to
    // (20, 0).
    shape.arcTo(QRectF(r.left(), r.top(), 2 * rr, 2 * rr), 180, -90);
    shape.lineTo(r.right() - rr, r.top());
    shape.arcTo(QRectF(r.right() - 2 * rr, r.top(), 2 * rr, 2 * rr), 90, -90);
    shape.lineTo(r.right(), r.bottom());
    shape.closeSubpath();
    p.fillPath(shape, skin.background);
    // The edge is an open path, so the straight sides get no line. The 0.75 inset is half the 1.5
    // pen, which keeps the whole stroke inside the widget. It is drawn before a brush is set, so
    // it is not filled.
    QPainterPath top;
    top.moveTo(r.left() + 0.75, r.top() + rr);
    top.arcTo(QRectF(r.left() + 0.75, r.top() + 0.75, 2 * rr, 2 * rr), 180, -90);
    top.lineTo(r.right() - rr, r.top() + 0.75);
    top.arcTo(QRectF(r.right() - 0.75 - 2 * rr, r.top() + 0.75, 2 * rr, 2 * rr), 90, -90);
    p.setPen(QPen(fadedBy(skin.accent, 0.3), 1.5));
    p.drawPath(top);
    // The grab bar.
    p.setPen(Qt::NoPen);
    p.setBrush(skin.textMuted);
    p.drawRoundedRect(QRectF(r.center().x() - 20, 8, 40, 4), 2, 2);
}

void LyricsPanel::mousePressEvent(QMouseEvent* event) {
    // Taps inside the panel stay inside it.
    event->accept();
}

// A panel built without a parent first styles itself outside its final skin scope. ParentChange
// restyles it once it is placed there.
bool LyricsPanel::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LanguageChange ||
        event->type() == SkinScope::changedEventType())
        refreshLook();
    return QWidget::event(event);
}

}  // namespace torvelina::player
