#pragma once
// The 45 file extensions the scanner takes as audio, shared by the scan and the fingerprint.
// ".dff" is not among them.

#include <QString>

#include <string_view>

namespace torvelina::library {

// `extension` lower-cased, with its dot.
bool isAcceptedAudioExtension(const QString& extension);

// The same for a raw file name from a directory listing, in any case: its bytes from the last
// "." on. The walk asks this before it decodes a name.
bool hasAcceptedAudioExtension(std::string_view fileName);

}  // namespace torvelina::library
