// The application's entry point, called by the toolkit engine on the UI thread.

#include "app/core/services/media_session_service.h"
#include "app/main/app_startup.h"
#include "platform/toolkit/app_entry_point.h"

#include <QGuiApplication>
#include <QIcon>

extern "C" __attribute__((visibility("default"))) QWidget* torvelina_app_main(
    const toolkit::AppEntryContext* context) {
    // The window and the task switcher show the program's own icon.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/torvelina-audio/torvelina-audio.svg")));
    // Files the program was started with arrive later over the incoming-files channel.
    torvelina::MediaSessionService::setMessenger(context ? context->messenger : nullptr);
    auto environment = torvelina::StartupEnvironment::standard();
    environment.messenger = context ? context->messenger : nullptr;
    environment.viewParent = context ? context->viewParent : nullptr;
    return torvelina::runApplicationStartup(environment).root;
}
