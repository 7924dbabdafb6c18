/*
 * Decodes Windows-1251 text byte by byte: values below 0x80 are taken as ASCII, the rest are
 * looked up in a 128-entry table. No input is refused, and each byte gives one UTF-16 unit.
 */
#include "app/core/utils/cp1251.h"

#include <array>

namespace torvelina {
namespace {

// Windows-1251, bytes 0x80..0xFF. 0x98 is undefined in the code page and stays U+0098.
constexpr std::array<char16_t, 128> kCp1251High = {
    u'\u0402', u'\u0403', u'\u201A', u'\u0453', u'\u201E', u'\u2026', u'\u2020', u'\u2021', u'\u20AC',
    u'\u2030', u'\u0409', u'\u2039', u'\u040A', u'\u040C', u'\u040B', u'\u040F', u'\u0452', u'\u2018',
    u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014', u'\u0098', u'\u2122', u'\u0459',
    u'\u203A', u'\u045A', u'\u045C', u'\u045B', u'\u045F', u'\u00A0', u'\u040E', u'\u045E', u'\u0408',
    u'\u00A4', u'\u0490', u'\u00A6', u'\u00A7', u'\u0401', u'\u00A9', u'\u0404', u'\u00AB', u'\u00AC',
    u'\u00AD', u'\u00AE', u'\u0407', u'\u00B0', u'\u00B1', u'\u0406', u'\u0456', u'\u0491', u'\u00B5',
    u'\u00B6', u'\u00B7', u'\u0451', u'\u2116', u'\u0454', u'\u00BB', u'\u0458', u'\u0405', u'\u0455',
    u'\u0457', u'\u0410', u'\u0411', u'\u0412', u'\u0413', u'\u0414', u'\u0415', u'\u0416', u'\u0417',
    u'\u0418', u'\u0419', u'\u041A', u'\u041B', u'\u041C', u'\u041D', u'\u041E', u'\u041F', u'\u0420',
    u'\u0421', u'\u0422', u'\u0423', u'\u0424', u'\u0425', u'\u0426', u'\u0427', u'\u0428', u'\u0429',
    u'\u042A', u'\u042B', u'\u042C', u'\u042D', u'\u042E', u'\u042F', u'\u0430', u'\u0431', u'\u0432',
    u'\u0433', u'\u0434', u'\u0435', u'\u0436', u'\u0437', u'\u0438', u'\u0439', u'\u043A', u'\u043B',
    u'\u043C', u'\u043D', u'\u043E', u'\u043F', u'\u0440', u'\u0441', u'\u0442', u'\u0443', u'\u0444',
    u'\u0445', u'\u0446', u'\u0447', u'\u0448', u'\u0449', u'\u044A', u'\u044B', u'\u044C', u'\u044D',
    u'\u044E', u'\u044F',
};

}  // namespace

QString decodeCp1251(const QByteArray& bytes) {
    QString out;
    // Every table entry is a single UTF-16 unit, so the byte count is also the final length.
    out.reserve(bytes.size());
    for (char c : bytes) {
        // Where char is signed, 0xC0 would read as -64, pass the test below as if it were ASCII
        // and never reach the table.
        const auto b = static_cast<unsigned char>(c);
        // 0xC0 takes entry 64, U+0410, and 0xFF takes the last entry, 127, U+044F.
        out.append(b < 0x80 ? QChar(b) : QChar(kCp1251High[b - 0x80]));
    }
    return out;
}

}  // namespace torvelina
