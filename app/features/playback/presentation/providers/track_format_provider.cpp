#include "app/features/playback/presentation/providers/track_format_provider.h"

#include <QStringList>

namespace torvelina::playback {

bool isLosslessCodec(const QString& label) {
    static const QStringList lossless{
        QStringLiteral("FLAC"), QStringLiteral("WAV"), QStringLiteral("ALAC"),
        QStringLiteral("AIFF"), QStringLiteral("APE"), QStringLiteral("WAVPACK"),
        QStringLiteral("TTA"),  QStringLiteral("TAK"), QStringLiteral("WMA LOSSLESS")};
    return lossless.contains(label.toUpper());
}

bool isDsdCodec(const QString& label) {
    const QString upper = label.toUpper();
    return upper == QLatin1String("DSF") || upper == QLatin1String("DFF");
}

}  // namespace torvelina::playback
