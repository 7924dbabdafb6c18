/*
 * Hosts one replaceable content widget and delays the work that needs a visible window. Skin and
 * parent changes rebuild the content, while the first show or paint event queues afterFirstFrame
 * once, which selects the section and starts the incoming-file handling.
 */
#include "app/features/windows/presentation/windows_shell_page.h"

#include "app/core/navigation/navigation_index.h"
#include "app/core/services/binary_messenger_provider.h"
#include "app/core/skins/skin_scope.h"
#include "app/features/windows/presentation/windows_incoming_audio.h"
#include "app/shared/widgets/placeholder_page.h"

#include <QMetaObject>
#include <QVBoxLayout>

namespace torvelina {

WindowsShellPage::WindowsShellPage(ProviderContainer* container, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("windowsShellPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

WindowsShellPage::~WindowsShellPage() = default;

// The new page is wrapped by the current skin's background and takes the old one's place in the
// layout; deleteLater keeps the old widget alive until control is back in the event loop.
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

void WindowsShellPage::afterFirstFrame() {
    // Without a container or messenger the page still displays, but incoming_ stays null.
    if (!container_) return;
    container_->notifier(navigationIndexProvider).set(2);
    toolkit::BinaryMessenger* messenger = container_->read(binaryMessengerProvider);
    if (!messenger) return;
    incoming_ = new WindowsIncomingAudio(*container_, *messenger, this);
    incoming_->start();
}

bool WindowsShellPage::event(QEvent* event) {
    // The background follows the skin; the title follows the skin and the language itself.
    if (event->type() == SkinScope::changedEventType() || event->type() == QEvent::ParentChange) rebuild();
    // The window appears with its first frame: being shown and being painted both mean it is up.
    if ((event->type() == QEvent::Paint || event->type() == QEvent::Show) && !firstFrameShown_) {
        // Set before queuing, so the paint that follows the show does not queue a second call.
        firstFrameShown_ = true;
        QMetaObject::invokeMethod(this, &WindowsShellPage::afterFirstFrame, Qt::QueuedConnection);
    }
    return QWidget::event(event);
}

}  // namespace torvelina
