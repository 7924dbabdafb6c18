// Station names and titles as they arrive from a stream's metadata: any bytes give a text that is
// trimmed and valid UTF-16. Bytes accepted as strict UTF-8 are exactly the text's UTF-8.

#include "app/core/utils/station_text.h"
#include "app/core/utils/strict_utf8.h"
#include "fuzz/support/fuzz_inputs.h"

using namespace torvelina;
using fuzz::asByteArray;

TORVELINA_FUZZ_TARGET(station_text) {
    const QByteArray raw = asByteArray(bytes);
    const QString text = decodeStationText(raw);
    TORVELINA_FUZZ_EXPECT(text == text.trimmed());
    TORVELINA_FUZZ_EXPECT(text.isValidUtf16());
    if (const auto utf8 = decodeStrictUtf8(raw.constData(), std::size_t(raw.size()))) {
        TORVELINA_FUZZ_EXPECT(utf8->isValidUtf16());
        TORVELINA_FUZZ_EXPECT(utf8->toUtf8() == raw);
    }
}
