#pragma once
// A small WAV file's bytes (8-bit mono, 8 kHz, one second of silence): a file every reader takes
// for audio, for tests that hand files to the program.

#include <QByteArray>

namespace torvelina::testing {

inline QByteArray silentWavBytes() {
    const QByteArray data(8000, char(0x80));
    QByteArray h;
    auto u32 = [&h](quint32 v) {
        for (int i = 0; i < 4; ++i) h.append(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&h](quint16 v) {
        h.append(char(v & 0xFF));
        h.append(char(v >> 8));
    };
    h.append("RIFF");
    u32(36 + quint32(data.size()));
    h.append("WAVEfmt ");
    u32(16);
    u16(1);     // PCM
    u16(1);     // mono
    u32(8000);  // rate
    u32(8000);  // bytes a second
    u16(1);     // block
    u16(8);     // bits
    h.append("data");
    u32(quint32(data.size()));
    return h + data;
}

}  // namespace torvelina::testing
