#include "app/features/playback/presentation/providers/radio_failure_message.h"

#include <array>
#include "app/core/localization/l10n.h"

namespace torvelina::playback {

namespace {

// A refused channel call reads as the engine's own message, when it gave one; anything else
// as its whole text.
QString engineOwnText(const Error& error) {
    if (error.reason) {
        const QString own = QString::fromStdString(*error.reason).trimmed();
        if (!own.isEmpty()) return own;
    }
    return QString::fromStdString(error.message);
}

bool namesOutputDevice(const QString& text) {
    static const std::array<QString, 10> marks = {QStringLiteral("wasapi"),
                                                  QStringLiteral("audclnt"),
                                                  QStringLiteral("audio device"),
                                                  QStringLiteral("output device"),
                                                  QStringLiteral("endpoint"),
                                                  QStringLiteral("device failed"),
                                                  QStringLiteral("device invalidated"),
                                                  QStringLiteral("устройств"),
                                                  QStringLiteral("цап"),
                                                  QStringLiteral("битовый вывод")};
    const QString lower = text.toLower();
    for (const QString& mark : marks)
        if (lower.contains(mark)) return true;
    return false;
}

}  // namespace

QString radioFailureMessage(const Error& error, const std::optional<QString>& deviceName) {
    const QString text = engineOwnText(error);
    const AppLocalizations& l10n = L10n::current();
    if (namesOutputDevice(text)) {
        const QString named = deviceName ? deviceName->trimmed() : QString();
        return l10n.errNoOutputDevice(named.isEmpty() ? l10n.selectedDevice() : named) + text;
    }
    return l10n.errStationNotResponding(text);
}

}  // namespace torvelina::playback
