#pragma once
// Gzip packing for test and benchmark fixtures (zlib, the standard wrapper).

#include <QByteArray>

namespace testing_support {

QByteArray gzipPacked(const QByteArray& plain);

}  // namespace testing_support
