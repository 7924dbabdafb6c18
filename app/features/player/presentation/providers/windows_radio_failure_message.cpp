#include "app/features/player/presentation/providers/windows_radio_failure_message.h"

#include "app/core/localization/l10n.h"
#include "app/features/player/domain/entities/radio_load_result.h"
#include "platform/toolkit/method_call_outcome.h"

#include <array>

namespace torvelina::player {

namespace {

QString errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const RadioUnplayableException& e) {
        return e.message();
    } catch (const toolkit::PlatformException& e) {
        const QString message = e.message() ? QString::fromStdString(*e.message()).trimmed() : QString();
        return message.isEmpty() ? QString::fromStdString(e.what()) : message;
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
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

QString windowsRadioFailureMessage(const std::exception_ptr& error,
                                   const std::optional<QString>& deviceName) {
    const QString text = errorText(error);
    const AppLocalizations& l10n = L10n::current();
    if (namesOutputDevice(text)) {
        const QString named = deviceName ? deviceName->trimmed() : QString();
        return l10n.errNoOutputDevice(named.isEmpty() ? l10n.selectedDevice() : named) + text;
    }
    return l10n.errStationNotResponding(text);
}

}  // namespace torvelina::player
