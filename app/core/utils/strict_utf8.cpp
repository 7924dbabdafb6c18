/*
 * Copies pure ASCII directly and sends other input through Qt's UTF-8 decoder, whose error flag
 * becomes nullopt; empty input gives an empty text.
 */
#include "app/core/utils/strict_utf8.h"

#include <QStringDecoder>

namespace torvelina {

std::optional<QString> decodeStrictUtf8(const char* data, std::size_t size) {
    bool ascii = true;
    for (std::size_t i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) return QString::fromLatin1(data, qsizetype(size));
    // Stateless makes a sequence cut off at the end an error instead of keeping it for another
    // call; ConvertInitialBom leaves a leading U+FEFF in the text.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(QByteArrayView(data, qsizetype(size)));
    if (decoder.hasError()) return std::nullopt;
    return text;
}

}  // namespace torvelina
