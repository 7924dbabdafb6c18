/*
 * Turns the engine's capability map into a typed value, or into an error at the first entry that
 * fails, and words the shared mix format for display. The schema is checked before anything else,
 * since it decides which further keys are read. Several entries are checked but not kept, so a
 * malformed reply is refused even where its value has no use here.
 */
#include "app/features/engine/domain/audio_engine_capabilities.h"

#include "app/features/engine/domain/native_reply_reader.h"

namespace torvelina::native_audio {

namespace {
const std::string kCapabilityText = "Invalid native audio capability: ";
}

Result<AudioEngineCapabilities> AudioEngineCapabilities::fromMap(const toolkit::EncodableMap& map) {
    const NativeReplyReader read(map, kCapabilityText);
    const toolkit::EncodableValue* schemaValue = read.find("schemaVersion");
    const auto schema = schemaValue ? schemaValue->integer() : std::nullopt;
    // A missing schema, one that is no integer, and numbers such as 1 or 4 all end here. The
    // message quotes the received value, or "null" if there was none.
    if (!schema || (*schema != 2 && *schema != 3))
        return Error{
            "Unsupported native audio bridge schema: " +
            (schemaValue ? (schemaValue->text() ? *schemaValue->text() : toolkit::toDebugString(*schemaValue))
                         : std::string("null"))};
    AudioEngineCapabilities c;
    TORVELINA_TRY_ASSIGN(c.sharedMixFormatAvailable, read.boolean("sharedMixFormatAvailable"));
    TORVELINA_TRY_ASSIGN(c.sharedMixSampleRateHz, read.integer("sharedMixSampleRateHz"));
    TORVELINA_TRY_ASSIGN(c.sharedMixChannels, read.integer("sharedMixChannels"));
    TORVELINA_TRY_ASSIGN(c.sharedMixBitsPerSample, read.integer("sharedMixBitsPerSample"));
    TORVELINA_TRY_ASSIGN(c.sharedMixValidBitsPerSample, read.integer("sharedMixValidBitsPerSample"));
    // The figures must be positive only when a format is reported as available; without one, zeros
    // pass.
    if (c.sharedMixFormatAvailable && (c.sharedMixSampleRateHz < 1 || c.sharedMixChannels < 1 ||
                                       c.sharedMixBitsPerSample < 1 || c.sharedMixValidBitsPerSample < 1))
        return Error{"Invalid shared mix format"};
    TORVELINA_TRY_ASSIGN(c.nativeBridgeAvailable, read.boolean("nativeBridgeAvailable"));
    // These two must hold text although it is not kept, whereas the default device's id and name
    // below may be absent without failing the reply.
    for (const char* key : {"activeBackend", "activeOutputMode"})
        if (!read.trimmedText(key)) return read.fail(key);
    TORVELINA_TRY(read.boolean("defaultOutputEndpointAvailable"));
    c.defaultOutputDeviceId = read.trimmedText("defaultOutputDeviceId");
    c.defaultOutputDevice = read.trimmedText("defaultOutputDevice");
    TORVELINA_TRY_ASSIGN(c.sharedMixIsFloat, read.boolean("sharedMixIsFloat"));
    for (const char* key : {"nativeOutputConnected", "dspConnected", "wasapiSharedImplemented",
                            "wasapiExclusiveImplemented", "bitPerfectVerified"})
        TORVELINA_TRY(read.boolean(key));
    // A schema 2 reply skips these keys and leaves nativeDynamicLocalImplemented false.
    if (*schema == 3) {
        TORVELINA_TRY_ASSIGN(c.nativeDynamicLocalImplemented, read.boolean("nativeDynamicLocalImplemented"));
        // An absent or null entry passes, as does an empty list, but one blank or non-text element
        // fails the whole reply.
        if (const toolkit::EncodableValue* formats = read.find("nativeDynamicLocalFormats");
            formats && !formats->isNull()) {
            const toolkit::EncodableList* list = formats->list();
            if (!list) return read.fail("nativeDynamicLocalFormats");
            for (const toolkit::EncodableValue& format : *list)
                if (!format.text() || QString::fromStdString(*format.text()).trimmed().isEmpty())
                    return read.fail("nativeDynamicLocalFormats");
        }
        if (const toolkit::EncodableValue* bands = read.find("nativeDynamicBandCount");
            bands && !bands->isNull()) {
            const auto count = bands->integer();
            if (!count || *count < 1) return read.fail("nativeDynamicBandCount");
        }
    }
    return c;
}

std::optional<QString> AudioEngineCapabilities::sharedMixFormatLabel() const {
    if (!sharedMixFormatAvailable) return std::nullopt;
    // Whole kilohertz are written without a decimal: 48000 gives "48", 44100 gives "44.1".
    const QString rate = sharedMixSampleRateHz % 1000 == 0
                             ? QString::number(sharedMixSampleRateHz / 1000)
                             : QString::number(sharedMixSampleRateHz / 1000.0, 'f', 1);
    QString format;
    // Float is tested first, so the valid bits matter only for integer formats: 24 valid of 32
    // gives "24-bit in 32-bit", 16 of 16 gives "16-bit".
    if (sharedMixIsFloat)
        format = QStringLiteral("%1-bit float").arg(sharedMixBitsPerSample);
    else if (sharedMixValidBitsPerSample == sharedMixBitsPerSample)
        format = QStringLiteral("%1-bit").arg(sharedMixBitsPerSample);
    else
        format =
            QStringLiteral("%1-bit in %2-bit").arg(sharedMixValidBitsPerSample).arg(sharedMixBitsPerSample);
    return rate + QStringLiteral(" kHz | ") + format + QStringLiteral(" | ") +
           QString::number(sharedMixChannels) + QStringLiteral(" ch");
}

}  // namespace torvelina::native_audio
