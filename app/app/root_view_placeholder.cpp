/*
 * Lays out one centred title in a vertical box; Qt parents own the layout and label, so only the
 * shared container needs a member.
 */
#include "app/app/root_view_placeholder.h"

#include <QLabel>
#include <QVBoxLayout>

namespace torvelina {

RootViewPlaceholder::RootViewPlaceholder(std::shared_ptr<ProviderContainer> container, QWidget* parent)
    : QWidget(parent), container_(std::move(container)) {
    setObjectName(QStringLiteral("rootViewPlaceholder"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Torvelina Audio"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
}

}  // namespace torvelina
