#include "app/features/settings/presentation/pages/settings_page.h"

#include "app/core/navigation/back_handlers.h"
#include "app/core/navigation/back_handlers_provider.h"
#include "app/features/settings/presentation/widgets/bit_perfect_section.h"
#include "app/features/settings/presentation/widgets/loudness_section.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace torvelina {

SettingsPage::SettingsPage(ProviderContainer& container, bool showBack, QWidget* parent)
    : QScrollArea(parent) {
    setObjectName(QStringLiteral("settingsPage"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("settingsPageContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    if (showBack) {
        auto* back = new QPushButton(QStringLiteral("←"), content);
        back->setObjectName(QStringLiteral("settingsBack"));
        connect(back, &QPushButton::clicked, this,
                [handlers = container.read(backHandlersProvider)] { (void)handlers->handle(); });
        layout->addWidget(back, 0, Qt::AlignLeft);
    }
    layout->addWidget(new BitPerfectSection(container, content));
    layout->addWidget(new LoudnessSection(container, content));
    layout->addWidget(new DefaultPlayerSection(container, content));
    layout->addStretch();
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

}  // namespace torvelina
