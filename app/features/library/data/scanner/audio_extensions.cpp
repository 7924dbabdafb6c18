/*
 * Decides by extension whether a file counts as audio, through one table of lower-case entries
 * with their dots. One entry point takes a ready extension; the other cuts it from a raw name and
 * lowers it in a stack buffer.
 */
#include "app/features/library/data/scanner/audio_extensions.h"

#include <algorithm>
#include <array>

namespace torvelina::library {

namespace {

constexpr std::array<std::string_view, 45> kAccepted{
    ".mp3", ".flac", ".wav", ".m4a", ".aac",  ".ogg", ".opus", ".wma", ".aiff", ".aif", ".ape", ".wv",
    ".tta", ".mpc",  ".mka", ".tak", ".dsf",  ".mp2", ".mp1",  ".mpa", ".m4b",  ".m4r", ".3ga", ".3gp",
    ".oga", ".spx",  ".caf", ".w64", ".aifc", ".voc", ".xa",   ".ac3", ".eac3", ".dts", ".thd", ".mlp",
    ".shn", ".oma",  ".aa3", ".at3", ".amr",  ".awb", ".gsm",  ".mks", ".weba"};

bool isAccepted(std::string_view lowered) {
    return std::find(kAccepted.begin(), kAccepted.end(), lowered) != kAccepted.end();
}

}  // namespace

bool isAcceptedAudioExtension(const QString& extension) {
    // The longest entries, such as ".flac", have five characters.
    if (extension.size() > 5) return false;
    return isAccepted(extension.toLatin1().toStdString());
}

bool hasAcceptedAudioExtension(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    // This bound also keeps the copy inside the buffer: "Song.FLAC" has its dot at 4 and size 9,
    // so exactly 5 bytes.
    if (dot == std::string_view::npos || fileName.size() - dot > 5) return false;
    char lowered[5];
    const std::size_t length = fileName.size() - dot;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = fileName[dot + i];
        // Only ASCII capitals change ('F' 70 becomes 'f' 102); bytes of multi-byte characters pass
        // through and match nothing.
        lowered[i] = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    }
    return isAccepted(std::string_view(lowered, length));
}

}  // namespace torvelina::library
