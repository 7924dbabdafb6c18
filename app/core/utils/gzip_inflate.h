#pragma once
// Unpacking gzip data (the standard wrapper, 15-bit window) through zlib. Concatenated members
// are unpacked one after another.

#include "platform/base/result.h"

#include <QByteArray>

namespace torvelina {

// The unpacked bytes; an error for data that is not gzip, is damaged or ends early.
Result<QByteArray> gunzip(const QByteArray& packed);

}  // namespace torvelina
