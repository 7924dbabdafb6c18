/*
 * Inflates gzip input in 64 KB steps into a growing byte array, carrying on over member
 * boundaries; any final status other than the end of a stream becomes an error.
 */
#include "app/core/utils/gzip_inflate.h"

#include <zlib.h>

#include <array>
#include <limits>

namespace torvelina {

Result<QByteArray> gunzip(const QByteArray& packed) {
    z_stream stream{};
    // 15-bit window plus 16: the gzip wrapper only.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return Error("gzip: the unpacker cannot start");
    QByteArray out;
    std::array<char, 64 * 1024> chunk{};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    int status = Z_OK;
    while (true) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = uInt(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        // Empty input leaves here too, as inflate reports Z_BUF_ERROR when it can make no
        // progress.
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.append(chunk.data(), qsizetype(chunk.size() - stream.avail_out));
        if (status == Z_STREAM_END) {
            if (stream.avail_in == 0) break;
            // Another member follows.
            if (inflateReset(&stream) != Z_OK) break;
            continue;
        }
        // Room left in the chunk shows that inflate holds nothing back. A full chunk may have more
        // output pending, so the loop then goes round again even without input.
        if (stream.avail_in == 0 && stream.avail_out != 0) {
            status = Z_BUF_ERROR;  // the input ended inside a member
            break;
        }
    }
    const char* reason = stream.msg;
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return Error(std::string("gzip: the data is damaged or ends early") + (reason ? std::string(": ") + reason : ""));
    return out;
}

}  // namespace torvelina
