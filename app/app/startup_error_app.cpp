/*
 * Builds a self-contained failure page: the constructor sets a style sheet keyed to object names,
 * then stacks icon, heading and message in one column. The heading text is fetched once, at
 * construction, so a later language change leaves it as it was.
 */
#include "app/app/startup_error_app.h"

#include "app/core/localization/l10n.h"

#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace torvelina {

QString StartupErrorApp::title() { return L10n::current().startupError(); }

StartupErrorApp::StartupErrorApp(const QString& message, QWidget* parent)
    : QWidget(parent), message_(message) {
    setObjectName(QStringLiteral("startupErrorApp"));
    // Its colours come from its own style sheet: standing over the pages, it would otherwise take
    // theirs.
    setAttribute(Qt::WA_StyledBackground);
    // The heading matches both label rules; its own wins because it names two ids against one, so
    // the object names set here must match the selectors.
    setStyleSheet(
        QStringLiteral("#startupErrorApp { background: black; }"
                       " #startupErrorApp QLabel { color: white; background: transparent; }"
                       " #startupErrorApp #startupErrorTitle { color: #CF6679; font-weight: bold; }"));

    auto* layout = new QVBoxLayout(this);
    // This stretch and the one after the message share the spare height equally, which keeps the
    // block vertically centred.
    layout->addStretch();
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    auto* heading = new QLabel(title(), this);
    heading->setObjectName(QStringLiteral("startupErrorTitle"));
    heading->setAlignment(Qt::AlignCenter);
    QFont headingFont = heading->font();
    // Scales from the label's own font: 10 pt becomes 14 pt.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    auto* text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("startupErrorMessage"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);
    layout->addStretch();
}

}  // namespace torvelina
