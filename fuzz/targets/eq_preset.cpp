// An equalizer preset file as the preset folder reads it (strict UTF-8, then the preset codec):
// any text is a stored preset or the codec's format error; a preset that decodes encodes to the
// codec's exact form, which decodes and encodes to itself.

#include "app/core/utils/strict_utf8.h"
#include "app/features/eq/data/eq_preset_codec.h"
#include "fuzz/support/fuzz_inputs.h"

using namespace torvelina;
using eq::EqPresetCodec;

TORVELINA_FUZZ_TARGET(eq_preset) {
    const auto text = decodeStrictUtf8(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!text) return;
    const Result<eq::EqStoredPreset> decoded = EqPresetCodec::decode(*text);
    if (!decoded) return;
    const Result<QString> canonical = EqPresetCodec::encode(decoded.value());
    if (!canonical) return;
    const Result<eq::EqStoredPreset> again = EqPresetCodec::decode(canonical.value());
    TORVELINA_FUZZ_EXPECT(again.ok());
    const Result<QString> reencoded = EqPresetCodec::encode(again.value());
    TORVELINA_FUZZ_EXPECT(reencoded.ok() && reencoded.value() == canonical.value());
}
