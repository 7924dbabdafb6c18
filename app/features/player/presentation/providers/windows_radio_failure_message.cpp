/*
 * Turns a failed station opening into one localized sentence. The error's text is first stripped
 * of its channel wrapper where possible, then searched for words that point to the output device,
 * and that search picks between the two messages. Both keep the text, so the cause stays readable.
 */
#include "app/features/player/presentation/providers/windows_radio_failure_message.h"

#include <array>
#include <string>
#include <string_view>
#include "app/core/localization/l10n.h"

namespace torvelina::player {

namespace {

// The handler's own message in the text of a refused channel call,
// "PlatformException(<code>, <message>, <details>)", when the handler sent one and no details
// (as the engine does): the station's failure reads as the engine put it.
std::optional<QString> refusedCallMessage(const std::string& text) {
    // "PlatformException(open, No reply, null)" leaves "open, No reply" as inner and gives "No
    // reply". The suffix starts with a comma, which the prefix lacks, so the two cannot overlap
    // and the length below cannot go negative.
    constexpr std::string_view kOpen = "PlatformException(";
    constexpr std::string_view kNoDetails = ", null)";
    const std::string_view view(text);
    if (!view.starts_with(kOpen) || !view.ends_with(kNoDetails)) return std::nullopt;
    const std::string_view inner = view.substr(kOpen.size(), view.size() - kOpen.size() - kNoDetails.size());
    // The first comma ends the code, so a message with commas of its own stays whole.
    const auto comma = inner.find(", ");
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view message = inner.substr(comma + 2);
    if (message == "null") return std::nullopt;  // the handler sent none
    return QString::fromUtf8(message.data(), qsizetype(message.size())).trimmed();
}

// An empty message counts as none: the full error text is used instead.
QString errorText(const Error& error) {
    if (const std::optional<QString> refused = refusedCallMessage(error.message);
        refused && !refused->isEmpty())
        return *refused;
    return QString::fromStdString(error.message);
}

// The marks must be lower case, because they are compared with lowered text. The Russian ones
// include a word stem, which matches whatever the ending.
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

QString windowsRadioFailureMessage(const Error& error, const std::optional<QString>& deviceName) {
    const QString text = errorText(error);
    const AppLocalizations& l10n = L10n::current();
    if (namesOutputDevice(text)) {
        // A missing name and a blank one are treated alike: the general wording for the selected
        // device takes its place.
        const QString named = deviceName ? deviceName->trimmed() : QString();
        return l10n.errNoOutputDevice(named.isEmpty() ? l10n.selectedDevice() : named) + text;
    }
    return l10n.errStationNotResponding(text);
}

}  // namespace torvelina::player
