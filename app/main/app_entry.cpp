// The application's entry point, called by the toolkit engine on the UI thread.

#include "platform/toolkit/app_entry_point.h"

#include <QLabel>

extern "C" __attribute__((visibility("default"))) QWidget* torvelina_app_main(const toolkit::AppEntryContext* context) {
    (void)context;
    auto* root = new QLabel(QStringLiteral("Torvelina Audio"));
    root->setAlignment(Qt::AlignCenter);
    return root;
}
