#pragma once
// The Windows-1251 code page, for texts written by Cyrillic Windows programs (station titles,
// playlist files). Each reader decides itself what to make of the bytes the code page leaves
// undefined or of NULs; this only gives the code page's own characters.

namespace torvelina {

// The character of one byte: bytes below 0x80 are themselves; 0x98, undefined in the code
// page, is U+0098.
char16_t windows1251Char(unsigned char byte);

}  // namespace torvelina
