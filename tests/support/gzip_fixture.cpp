/*
 * Compresses a byte array into a gzip stream in memory with one zlib call, returning an empty
 * array on failure.
 */
#include "tests/support/gzip_fixture.h"

#include <zlib.h>

namespace testing_support {

QByteArray gzipPacked(const QByteArray& plain) {
    z_stream stream{};
    // Adding 16 to the window bits of 15 selects a gzip wrapper instead of a zlib one.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    QByteArray out(qsizetype(deflateBound(&stream, uLong(plain.size()))) + 64, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

}  // namespace testing_support
