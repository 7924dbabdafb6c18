/*
 * Loads an application library into the process, hands its entry point a context with arguments,
 * one end of a messenger pair and a parent widget, and takes over the root widget that comes back.
 * The constructor joins the two messengers, so both ends are connected before the entry point
 * runs. An event filter on the root widget turns its next paint into a one-time callback.
 */
#include "platform/toolkit/toolkit_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMetaObject>

#include <dlfcn.h>

namespace toolkit {

ToolkitEngine::ToolkitEngine(ToolkitProject project, QObject* parent)
    : QObject(parent), project_(std::move(project)) {
    BinaryMessenger::connect(hostMessenger_, appMessenger_);
}

// The view goes in the body because members such as the messengers are destroyed only after it. If
// its parent has already destroyed it, view_ is null and the delete does nothing.
ToolkitEngine::~ToolkitEngine() {
    // The view's code lives in the library, which is never unloaded (RTLD_NODELETE):
    // Qt keeps metadata of the library's classes alive past any point we could pick.
    delete view_.data();
}

QString ToolkitEngine::defaultApplicationLibraryPath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("app.so"));
}

torvelina::Result<void> ToolkitEngine::run(QWidget* viewParent) {
    const QByteArray path = QFile::encodeName(project_.applicationLibraryPath);
    library_ = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library_) {
        const char* why = dlerror();
        return torvelina::Result<void>::failure(
            std::string("Toolkit: cannot load the application library: ") + (why ? why : path.constData()));
    }
    auto entry = reinterpret_cast<AppEntryPoint>(dlsym(library_, kAppEntryPointSymbol));
    if (!entry) {
        return torvelina::Result<void>::failure(
            std::string("Toolkit: the application library has no entry point ") + kAppEntryPointSymbol);
    }
    // The context is a member, so the pointer the application receives stays valid after run
    // returns.
    context_.arguments = project_.entrypointArguments;
    context_.messenger = &appMessenger_;
    context_.viewParent = viewParent;
    QWidget* root = entry(&context_);
    if (!root) return torvelina::Result<void>::failure("Toolkit: the application returned no root view");
    view_ = root;
    root->setParent(viewParent);
    root->installEventFilter(this);
    return {};
}

void ToolkitEngine::setNextFrameCallback(std::function<void()> callback) { nextFrame_ = std::move(callback); }

bool ToolkitEngine::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::Paint && nextFrame_) {
        // Fire after this paint has been handled, not before it.
        auto callback = std::move(nextFrame_);
        // A moved-from std::function has an unspecified state, so it is emptied here; a second
        // paint before the queued call then fires nothing.
        nextFrame_ = nullptr;
        QMetaObject::invokeMethod(
            this, [callback] { callback(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace toolkit
