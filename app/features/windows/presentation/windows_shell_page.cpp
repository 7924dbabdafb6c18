#include "app/features/windows/presentation/windows_shell_page.h"

#include "app/core/skins/skin_scope.h"
#include "app/shared/widgets/placeholder_page.h"

#include <QVBoxLayout>

namespace torvelina {

WindowsShellPage::WindowsShellPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("windowsShellPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void WindowsShellPage::rebuild() {
    auto* page = new PlaceholderPage([](const AppLocalizations& t) { return t.appTitle(); });
    QWidget* next = SkinScope::of(this).backgroundBuilder.wrap(page, this);
    if (content_) {
        layout()->replaceWidget(content_, next);
        content_->deleteLater();
    } else {
        layout()->addWidget(next);
    }
    content_ = next;
}

bool WindowsShellPage::event(QEvent* event) {
    // The background follows the skin; the title follows the skin and the language itself.
    if (event->type() == SkinScope::changedEventType() || event->type() == QEvent::ParentChange) rebuild();
    return QWidget::event(event);
}

}  // namespace torvelina
