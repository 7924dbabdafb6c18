/*
 * Turns an engine error into a sentence for the listener. radioFailureMessage first picks the
 * engine's own text, then asks whether it speaks of the output device; if not, the station is at
 * fault and stationFailureInWords finds the reason. That reason comes from an FFmpeg code inside
 * the text, or from an exact match with one of the engine's fixed texts, or else is a general one.
 * The matching depends on the engine's wording, so a change of those texts has to be carried over
 * here.
 */
#include "app/features/playback/presentation/providers/radio_failure_message.h"

#include <array>
#include "app/core/localization/l10n.h"
#include "app/features/playback/data/datasources/radio_loader.h"

#include <QRegularExpression>

#include <cerrno>

extern "C" {
#include <libavutil/error.h>
}

namespace torvelina::playback {

namespace {

// A refused channel call reads as the engine's own message, when it gave one; anything else
// as its whole text.
QString engineOwnText(const Error& error) {
    // A reason made only of spaces counts as none, and the message is used instead.
    if (error.reason) {
        const QString own = QString::fromStdString(*error.reason).trimmed();
        if (!own.isEmpty()) return own;
    }
    return QString::fromStdString(error.message);
}

// The marks must stay in lower case, because only the text is lowered before the search: "WASAPI
// error" becomes "wasapi error" and matches. The Russian mark for a device is a word stem, so it
// fits the different case endings.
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

// The FFmpeg code the engine puts in its text of a station that did not open ("(код -5)").
std::optional<int> openCodeIn(const QString& text) {
    // Compiled once, at the first call. The group takes an optional minus sign and the digits,
    // without the brackets.
    static const QRegularExpression code(QStringLiteral("\\(код (-?\\d+)\\)"));
    const QRegularExpressionMatch found = code.match(text);
    if (!found.hasMatch()) return std::nullopt;
    bool ok = false;
    // Digits that do not fit an int leave ok false and count as no code, so the caller goes on to
    // compare the whole text.
    const int value = found.captured(1).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The labels use FFmpeg's macros because errno values differ between platforms. A code of -5
// equals AVERROR(EIO) and so reads as a failed connection.
QString openCodeInWords(int code, const AppLocalizations& l10n) {
    switch (code) {
        case AVERROR_INVALIDDATA:
        case AVERROR_DEMUXER_NOT_FOUND:
        case AVERROR_DECODER_NOT_FOUND:
        case AVERROR_STREAM_NOT_FOUND:
        case AVERROR_EOF:
            return l10n.stationReasonNotAudio();
        case AVERROR(ETIMEDOUT):
        case AVERROR(EAGAIN):
        case AVERROR_EXIT:  // the engine's own wait for an answer ran out
            return l10n.stationReasonNoAnswer();
        case AVERROR(ECONNREFUSED):
            return l10n.stationReasonRefused();
        // A missing page, a missing file and an unreachable host or network share one wording.
        // HTTP 404 therefore does not fall among the server errors below.
        case AVERROR_HTTP_NOT_FOUND:
        case AVERROR(ENOENT):
        case AVERROR(EHOSTUNREACH):
        case AVERROR(ENETUNREACH):
            return l10n.stationReasonNotFound();
        case AVERROR_HTTP_BAD_REQUEST:
        case AVERROR_HTTP_UNAUTHORIZED:
        case AVERROR_HTTP_FORBIDDEN:
        // Stands for 4xx answers without a constant of their own; they read the same as 400, 401,
        // 403 and the 5xx answers.
        case AVERROR_HTTP_OTHER_4XX:
        case AVERROR_HTTP_SERVER_ERROR:
            return l10n.stationReasonServerError();
        case AVERROR(EIO):  // among others, an address that sends the player round in circles
        case AVERROR(ECONNRESET):
        case AVERROR(EPIPE):
            return l10n.stationReasonConnectionFailed();
        default:
            return l10n.stationReasonOther();
    }
}

}  // namespace

// The code is looked for first, as it is the most exact hint. The fixed texts must match
// completely: one added character leads to the general reason.
QString stationFailureInWords(const QString& engineText, const AppLocalizations& l10n) {
    if (const std::optional<int> code = openCodeIn(engineText)) return openCodeInWords(*code, l10n);
    if (engineText == QString::fromUtf8(radio_texts::kStationSilentFor12s)) return l10n.stationReasonNoAnswer();
    if (engineText == QString::fromUtf8(kEngineStationSilentText)) return l10n.stationReasonSilent();
    if (engineText == QString::fromUtf8(radio_texts::kAirDroppedWhileConnecting))
        return l10n.stationReasonConnectionFailed();
    return l10n.stationReasonOther();
}

// The device check comes before the station check, so a text that names the device and also
// carries a code is reported as a device failure.
QString radioFailureMessage(const Error& error, const std::optional<QString>& deviceName) {
    const QString text = engineOwnText(error);
    const AppLocalizations& l10n = L10n::current();
    if (namesOutputDevice(text)) {
        // A missing name and one made only of spaces both end as an empty string, and the general
        // wording for the selected device takes its place.
        const QString named = deviceName ? deviceName->trimmed() : QString();
        return l10n.errNoOutputDevice(named.isEmpty() ? l10n.selectedDevice() : named) + text;
    }
    return l10n.errStationNotOpened(stationFailureInWords(text, l10n));
}

}  // namespace torvelina::playback
