/*
 * Builds the About page as one scrolling column and builds it anew when the language or the skin
 * changes, because texts, colours and icon pixmaps are fixed while the widgets are made. The
 * constructor fills in the options the caller left empty before the first build. Clicks on the
 * logo are counted by the door, which either opens the relay page or leads to a notice of how many
 * are left. Link buttons pass their address to the openUrl option, and a failure ends in a snack
 * bar. The options and the door live in the page, not in the rebuilt body, so a change of skin
 * does not reset the click count.
 */
#include "app/features/library/presentation/pages/about_page.h"

#include "app/core/navigation/navigation_stack.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/placeholder_page.h"
#include "app/shared/widgets/snack_bar.h"
#include "app/shared/widgets/wrap_row.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QVBoxLayout>

#ifndef TORVELINA_VERSION_TEXT
#define TORVELINA_VERSION_TEXT ""
#endif

namespace torvelina::library {

namespace {

using namespace std::chrono_literals;

// The program's own icon in a ringed circle; the music note when the icon cannot be drawn.
class AboutLogo : public QAbstractButton {
public:
    // The 136 square leaves 8 pixels on each side of the 120 circle drawn in paintEvent. The glow
    // reaches 6 pixels past the circle, so it ends 2 pixels before the widget's edge; a larger
    // glow needs a larger fixed size.
    explicit AboutLogo(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("aboutLogo"));
        setFixedSize(136, 136);
        setCursor(Qt::PointingHandCursor);
        // Focus by Tab as well as by click lets the keyboard press the logo; the dotted ring in
        // paintEvent shows that it has the focus.
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const PlayerSkin& skin = SkinScope::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(8, 8, 120, 120);
        QColor glow = skin.accent;
        glow.setAlphaF(0.20);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        // The glow goes down first, so that the background disc lands on its middle and the rim
        // stays visible around it.
        p.drawEllipse(circle.adjusted(-6, -6, 6, 6));
        p.setBrush(skin.background);
        p.drawEllipse(circle);
        QSvgRenderer icon(QStringLiteral(":/torvelina-audio/torvelina-audio.svg"));
        // The renderer is invalid when the resource is absent or cannot be parsed; the note is
        // then drawn in a box of 60, which is 120 less 30 on each side.
        if (icon.isValid()) {
            QPainterPath clip;
            clip.addEllipse(circle.adjusted(2, 2, -2, -2));
            // The icon's box is 100 wide, so its corners lie about 71 from the centre, while the
            // clip has a radius of 58: the corners are cut off and the icon stays inside the disc.
            p.setClipPath(clip);
            icon.render(&p, circle.adjusted(10, 10, -10, -10));
            // The clip must be off before the ring is drawn. A pen of width 2 on the radius 60
            // covers 59 to 61, all of it outside the clip's 58, so the ring would vanish.
            p.setClipping(false);
        } else {
            MaterialIcons::paint(p, icons::musicNoteRounded, circle.adjusted(30, 30, -30, -30), skin.accent);
        }
        QColor ring = skin.accent;
        ring.setAlphaF(0.5);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle);
        if (hasFocus()) {
            p.setPen(QPen(skin.accent, 1, Qt::DotLine));
            p.drawEllipse(circle.adjusted(-4, -4, 4, 4));
        }
    }
};

// Two short lines with a sparkle between them.
class SectionDivider : public QWidget {
public:
    // Only the height is fixed; the width comes from the column, and the drawing is placed from
    // the middle.
    explicit SectionDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(40); }

protected:
    void paintEvent(QPaintEvent*) override {
        const PlayerSkin& skin = SkinScope::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor line = skin.accent;
        line.setAlphaF(0.2);
        const double y = height() / 2.0;
        const double mid = width() / 2.0;
        p.setPen(QPen(line, 1));
        // Each line runs from 16 to 70 away from the middle, and the sparkle takes 8 on either
        // side of it, which leaves a gap of 8. At a width of 200 the lines cover 30 to 84 and 116
        // to 170, with the sparkle from 92 to 108.
        p.drawLine(QPointF(mid - 70, y), QPointF(mid - 16, y));
        p.drawLine(QPointF(mid + 16, y), QPointF(mid + 70, y));
        QColor sparkle = skin.accent;
        sparkle.setAlphaF(0.4);
        MaterialIcons::paint(p, icons::autoAwesomeRounded, QRectF(mid - 8, y - 8, 16, 16), sparkle);
    }
};

// A community button: it opens a page outside the program, so assistive technology hears a link.
class LinkButton : public QPushButton {
public:
    using QPushButton::QPushButton;
};

// The base class knows nothing of a button's text or of pressing it, so both are supplied here
// along with the link role. Without them assistive technology would meet a link it could not
// press.
class AccessibleLinkButton : public QAccessibleWidget {
public:
    explicit AccessibleLinkButton(LinkButton* button) : QAccessibleWidget(button, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override {
        // The visible text serves as the name only when no accessible name was set. build() sets
        // one for its buttons, so there the longer announcement is what gets read.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<const QPushButton*>(widget())->text();
        }
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            // click() emits the same signal as a mouse click, so the address is opened by the same
            // route; a disabled button ignores it.
            static_cast<QPushButton*>(widget())->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

// Qt offers objects of other classes to this factory as well, and null lets it go on to its other
// sources. LinkButton has no Q_OBJECT, so the class name passed in is not its own and the type is
// tested by a cast. While the base constructor runs the object is not yet a LinkButton, and the
// cast gives null.
QAccessibleInterface* linkButtonAccessible(const QString&, QObject* object) {
    auto* button = dynamic_cast<LinkButton*>(object);
    return button ? new AccessibleLinkButton(button) : nullptr;
}

// There is no default branch, so a compiler can warn when a new kind has no icon; the last return
// serves a value outside the enum. The three functions below are built the same way.
MaterialIcon linkIcon(AboutLinkKind kind) {
    switch (kind) {
        case AboutLinkKind::site: return icons::publicRounded;
        case AboutLinkKind::telegram: return icons::forumOutlined;
        case AboutLinkKind::youtube: return icons::playCircleOutlineRounded;
        case AboutLinkKind::vk: return icons::groupsOutlined;
        case AboutLinkKind::forum: return icons::chatBubbleOutlined;
    }
    return icons::publicRounded;
}

// The site is labelled with its own domain, taken from the address; the other kinds have
// translated labels that do not depend on the address.
QString linkLabel(const AppLocalizations& t, const AboutLink& link) {
    switch (link.kind) {
        case AboutLinkKind::site: return siteDomainOf(link.url);
        case AboutLinkKind::telegram: return t.telegramChannel();
        case AboutLinkKind::youtube: return t.youtubeChannel();
        case AboutLinkKind::vk: return t.vkCommunity();
        case AboutLinkKind::forum: return t.forum4pda();
    }
    return {};
}

QString linkAnnouncement(const AppLocalizations& t, AboutLinkKind kind) {
    switch (kind) {
        case AboutLinkKind::site: return t.openOfficialSite();
        case AboutLinkKind::telegram: return t.openTelegram();
        case AboutLinkKind::youtube: return t.openYouTube();
        case AboutLinkKind::vk: return t.openVk();
        case AboutLinkKind::forum: return t.open4pdaThread();
    }
    return {};
}

// These names do not change with the language, so looking up a button by its object name works in
// every translation.
QString linkObjectName(AboutLinkKind kind) {
    switch (kind) {
        case AboutLinkKind::site: return QStringLiteral("aboutLink_site");
        case AboutLinkKind::telegram: return QStringLiteral("aboutLink_telegram");
        case AboutLinkKind::youtube: return QStringLiteral("aboutLink_youtube");
        case AboutLinkKind::vk: return QStringLiteral("aboutLink_vk");
        case AboutLinkKind::forum: return QStringLiteral("aboutLink_forum");
    }
    return {};
}

}  // namespace

// The entries are shown as they stand, in this order, one to a line. They are not translated, and
// being static the list can be read without a page.
QStringList AboutPage::libraryLicences() {
    return {QStringLiteral("Qt 6 — LGPL-3.0"),
            QStringLiteral("FFmpeg — LGPL-2.1-or-later"),
            QStringLiteral("libmpv — LGPL-2.1-or-later"),
            QStringLiteral("TagLib — LGPL-2.1 / MPL-1.1"),
            QStringLiteral("PortAudio — MIT"),
            QStringLiteral("ALSA library — LGPL-2.1-or-later"),
            QStringLiteral("ICU — Unicode-3.0"),
            QStringLiteral("QCoro — MIT"),
            QStringLiteral("JSON for Modern C++ — MIT"),
            QStringLiteral("Material Icons — Apache-2.0"),
            QStringLiteral("Cinzel, Montserrat — OFL-1.1")};
}

// Default options take their links from the build and leave openUrl and relayPage empty; the
// constructor below fills those two.
AboutPage::AboutPage(bool showBack, QWidget* parent) : AboutPage(showBack, Options{}, parent) {}

AboutPage::AboutPage(bool showBack, Options options, QWidget* parent)
    : QWidget(parent), showBack_(showBack), options_(std::move(options)) {
    setObjectName(QStringLiteral("aboutPage"));
    // The static runs its initialiser once per process, however many pages are made. It has to
    // come before build(), which makes the link buttons and drops their first accessible interface
    // so that this factory can supply the next one.
    static const bool linksAnnounced = [] {
        QAccessible::installFactory(linkButtonAccessible);
        return true;
    }();
    Q_UNUSED(linksAnnounced);
    // Only an empty function is replaced, so a caller's own way of opening addresses is kept.
    // After this point openLink can call it without a check.
    if (!options_.openUrl) options_.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    if (!options_.relayPage) {
        // Stands in for the relay settings until the radio screens bring them.
        options_.relayPage = [] {
            auto* page = new PlaceholderPage([](const AppLocalizations& t) { return t.radioRelayTitle(); });
            page->setObjectName(QStringLiteral("radioRelayPage"));
            return page;
        };
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout is created above because build() adds the body to layout(), which would be null
    // otherwise.
    build();
}

void AboutPage::build() {
    // Deletion is deferred to the event loop, so a rebuild that starts while a widget of the old
    // body is still handling an event does not destroy it under its own handler. The first call
    // finds body_ null.
    if (body_) body_->deleteLater();
    const AppLocalizations& t = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);

    body_ = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    if (showBack_) {
        auto* back = new IconButton(icons::arrowBackRounded, 24, body_);
        back->setObjectName(QStringLiteral("aboutBack"));
        back->setIconColor(skin.accent);
        back->setFixedSize(44, 44);
        back->setToolTip(t.back());
        back->setAccessibleName(t.back());
        // The signal goes out before the pop, while the page is still on its stack. Without a
        // stack the signal is all that happens, and leaving the page is up to whoever listens.
        connect(back, &QAbstractButton::clicked, this, [this] {
            emit backRequested();
            if (auto* stack = NavigationStack::of(this)) stack->pop();
        });
        bodyLayout->addWidget(back, 0, Qt::AlignLeft);
    }
    auto* scroll = new QScrollArea(body_);
    scroll->setObjectName(QStringLiteral("aboutScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the viewport's width, and there is no sideways scrolling, so long
    // texts have to wrap; only the height can outgrow the view.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    bodyLayout->addWidget(scroll, 1);
    // The column fills the width up to 720 and stays centred; its texts fill the column, so a
    // wrapped paragraph gets the height its lines need at the column's real width.
    auto* inner = new QWidget;
    auto* centring = new QHBoxLayout(inner);
    centring->setContentsMargins(32, 24, 32, 40);
    centring->setSpacing(0);
    auto* content = new QWidget(inner);
    content->setObjectName(QStringLiteral("aboutColumn"));
    content->setMaximumWidth(720);
    // With 1000 available, the side margins leave 936: the content stops at 720 and the two
    // stretches share the other 216, 108 each. With 600 the content gets all of the remaining 536.
    centring->addStretch(0);
    centring->addWidget(content, 1);
    centring->addStretch(0);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // Each label is appended to the column as it is made, so the order of the calls below is the
    // order on the page. An object name is set only for labels that pass one.
    const auto label = [&](const QString& text, const QString& style, const QString& name = {}) {
        auto* l = new QLabel(text, content);
        if (!name.isEmpty()) l->setObjectName(name);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setStyleSheet(style);
        column->addWidget(l);
        return l;
    };
    QColor titleColour = skin.accent;
    titleColour.setAlphaF(0.72);
    QColor paragraphColour = skin.textPrimary;
    paragraphColour.setAlphaF(0.85);
    // HexArgb keeps the alpha in the style sheet; plain name() would drop it and give the full
    // accent. An alpha of 0.72 is about 184 of 255, so the colour starts with "#b8".
    const QString sectionStyle = QStringLiteral("color: %1; font-family: '%2'; font-size: 15px; font-weight: 700; "
                                                "letter-spacing: 2px;")
                                     .arg(titleColour.name(QColor::HexArgb), skin.titleFont);
    const QString paragraphStyle = QStringLiteral("color: %1; font-family: 'Montserrat'; font-size: 14px;")
                                       .arg(paragraphColour.name(QColor::HexArgb));
    const QString nameStyle = QStringLiteral("color: %1; font-family: '%2'; font-size: 16px; font-weight: 700;")
                                  .arg(skin.accent.name(), skin.titleFont);
    const auto divider = [&] { column->addWidget(new SectionDivider(content)); };
    // The text is escaped because it is set inside markup: an angle bracket or ampersand in a
    // translation would otherwise be read as part of the markup.
    const auto paragraph = [&](const QString& text) {
        // Line height 1.6 in rich text.
        label(QStringLiteral("<p style=\"line-height:160%\">") + text.toHtmlEscaped() + QStringLiteral("</p>"),
              paragraphStyle);
    };

    auto* logo = new AboutLogo(content);
    logo->setAccessibleName(QStringLiteral("TORVELINA AUDIO"));
    connect(logo, &QAbstractButton::clicked, this, &AboutPage::tapLogo);
    // Each rebuild makes a new logo, so a pointer taken from logo() earlier belongs to the old
    // body and goes away with it.
    logo_ = logo;
    column->addWidget(logo, 0, Qt::AlignHCenter);
    label(QStringLiteral("TORVELINA AUDIO"),
          QStringLiteral("color: %1; font-family: '%2'; font-size: 26px; font-weight: 700;").arg(skin.accent.name(), skin.titleFont),
          QStringLiteral("aboutCaption"));
    label(QStringLiteral("HI-FI MUSIC PLAYER"),
          QStringLiteral("color: %1; font-family: 'Montserrat'; font-size: 12px; letter-spacing: 4px;")
              .arg(skin.textSecondary.name()));
    divider();
    label(t.aboutDedication(), sectionStyle);
    label(QStringLiteral("QUILLAN"), nameStyle);
    paragraph(t.aboutQuillanP1());
    paragraph(t.aboutQuillanP2());
    paragraph(t.aboutQuillanP3());
    divider();
    label(t.aboutMission(), sectionStyle);
    paragraph(t.aboutMissionP1());
    paragraph(t.aboutMissionP2());
    paragraph(t.aboutMissionP3());
    divider();
    label(t.aboutCreators(), sectionStyle);
    paragraph(t.aboutOrigin());
    // The order of this array is the order on the page; each pair gives a heading in the name
    // style and one paragraph.
    const std::pair<QString, QString> creators[] = {{t.aboutDovanName(), t.aboutDovan()},
                                                    {t.aboutPelnoName(), t.aboutPelno()},
                                                    {t.aboutRavoName(), t.aboutRavo()},
                                                    {t.aboutTesselName(), t.aboutTessel()}};
    for (const auto& [name, text] : creators) {
        label(name, nameStyle);
        paragraph(text);
    }
    divider();
    label(t.aboutPrinciples(), sectionStyle);
    paragraph(t.aboutPrinciplesP1());
    paragraph(t.aboutPrinciplesP2());

    auto* links = new WrapRow(12, content);
    links->setObjectName(QStringLiteral("aboutLinks"));
    links->setCentred(true);
    bool anyLink = false;
    for (const AboutLink& link : options_.links) {
        // An address of nothing but spaces counts as missing too, and does not set anyLink.
        if (link.url.trimmed().isEmpty()) continue;
        anyLink = true;
        auto* button = new LinkButton(linkLabel(t, link), links);
        // The button's own construction already asked for its accessible interface, while it was
        // still a plain push button; made again, it is the link's.
        if (QAccessibleInterface* early = QAccessible::queryAccessibleInterface(button)) {
            // Dropping the cached interface makes the next query go through the factories again,
            // and by now the cast in linkButtonAccessible succeeds.
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
        }
        button->setObjectName(linkObjectName(link.kind));
        button->setIcon(QIcon(MaterialIcons::pixmap(linkIcon(link.kind), 18, skin.accent, devicePixelRatioF())));
        button->setCursor(Qt::PointingHandCursor);
        button->setAccessibleName(linkAnnouncement(t, link.kind));
        // The visible label gives at most the domain, so the full address is offered as the
        // description.
        button->setAccessibleDescription(link.url);
        button->setToolTip(linkAnnouncement(t, link.kind));
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %2; border-radius: 10px; "
                                             "padding: 8px 14px; background: transparent; }")
                                  .arg(skin.textPrimary.name(), skin.accent.name()));
        // The address is captured by value: `link` is only a reference of this loop, while the
        // click comes long after it.
        connect(button, &QPushButton::clicked, this, [this, url = link.url] { openLink(url); });
        // The size is taken last because the icon, the padding and the border all add to the hint;
        // fixed any earlier, the button could be too small for its text.
        button->setFixedSize(button->sizeHint());
        links->addItem(button);
    }
    // The divider belongs to the links. Without them it would stand directly against the one that
    // opens the libraries section.
    if (anyLink) {
        divider();
        column->addWidget(links);
    } else {
        // The row is a child of the content but in no layout here, so unless hidden it would lie
        // over the top left corner of the column.
        links->hide();
    }

    divider();
    label(t.aboutLibraries(), sectionStyle);
    label(t.version() + QStringLiteral(" ") + QStringLiteral(TORVELINA_VERSION_TEXT),
          QStringLiteral("color: %1; font-size: 13px;").arg(skin.textSecondary.name()), QStringLiteral("aboutVersion"));
    label(libraryLicences().join(QLatin1Char('\n')),
          QStringLiteral("color: %1; font-size: 13px;").arg(skin.textSecondary.name()), QStringLiteral("aboutLicences"));
    divider();
    label(QStringLiteral("TORVELINA"),
          QStringLiteral("color: %1; font-family: '%2'; font-size: 20px; font-weight: 700;").arg(skin.accent.name(), skin.titleFont));
    label(t.aboutLocation(), QStringLiteral("color: %1; font-size: 12px;").arg(skin.textMuted.name()));
    // The inner widget had no parent until now; the scroll area takes ownership of it, after its
    // layout has been filled.
    scroll->setWidget(inner);
    layout()->addWidget(body_);
}

// The rebuild comes before the base class handles the event, so what the base does next already
// meets the new body.
bool AboutPage::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) build();
    return QWidget::event(event);
}

// There are three results: the door opens, a notice shows the clicks still left, or nothing is
// shown when `left` is 0 without opening. The time comes from the options' clock, so a caller can
// drive the door with times of its own.
void AboutPage::tapLogo() {
    const SecretDoor::Outcome outcome = door_.tap(options_.clock());
    if (outcome.opens) {
        openRelayPage();
        return;
    }
    if (outcome.left > 0) SnackBar::show(this, AppLocalizations::of(this).moreLeft(outcome.left), 700ms);
}

// The factory makes a new page for each opening. It is handed to the stack when there is one;
// otherwise nothing here keeps a pointer to it, and so it must delete itself on closing.
void AboutPage::openRelayPage() {
    QWidget* page = options_.relayPage();
    if (auto* stack = NavigationStack::of(this)) {
        stack->push(page);
        return;
    }
    // Without a page stack (a page shown on its own) the relay page opens as its own window.
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->show();
}

void AboutPage::openLink(const QString& address) {
    // Strict mode refuses a malformed address instead of repairing it. "example.org" is valid but
    // has no scheme, so the chain stops before openUrl and the failure is shown, just as when
    // openUrl returns false.
    const QUrl url(address, QUrl::StrictMode);
    const bool opened = url.isValid() && !url.scheme().isEmpty() && options_.openUrl(url);
    if (!opened) SnackBar::show(this, AppLocalizations::of(this).openLinkFailed(), 4s);
}

}  // namespace torvelina::library
