#pragma once
// Opens bytes as a box file of the program's record store and checks what the store promises:
// a box that cannot be read is left untouched; a repair only cuts the tail; a repaired box opens
// again unchanged, with every listed key found, every value writable as read, and takes writes.

#include <QByteArray>

namespace torvelina::fuzz {

void checkBoxFile(const QByteArray& fileBytes);

// The same bytes with the checksum of every frame recomputed, walking the frames by their length
// fields as the reader does: lets mutations reach the value decoder instead of the checksum test.
QByteArray withFrameChecksumsFixed(QByteArray fileBytes);

}  // namespace torvelina::fuzz
