#include "app/features/settings/presentation/pages/settings_page.h"

#include "app/core/navigation/back_handlers.h"
#include "app/core/navigation/back_handlers_provider.h"
#include "app/features/windows/presentation/widgets/windows_bit_perfect_section.h"
#include "app/features/windows/presentation/widgets/windows_loudness_section.h"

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
    layout->addWidget(new WindowsBitPerfectSection(container, content));
    layout->addWidget(new WindowsLoudnessSection(container, content));
    layout->addWidget(new WindowsDefaultPlayerSection(container, content));
    layout->addStretch();
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

}  // namespace torvelina
