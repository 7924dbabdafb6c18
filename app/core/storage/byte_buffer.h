/*
 * Encodes numbers and texts by appending to a vector the caller owns, and decodes them by moving a
 * position through bytes the caller owns. Neither class stores field types or names, so reads must
 * follow the order of the writes. Each inline read checks the remaining length before it touches
 * the data or moves the position.
 */
#pragma once
// Little-endian writer and bounds-checked reader over the bytes of one frame. A read past the end
// fails with the "not enough bytes" text and leaves the position where it was.

#include "app/core/storage/record_format_error.h"
#include "platform/base/result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <vector>

namespace torvelina::store {

// Appends after whatever the vector already holds, and size() counts those earlier bytes too. The
// vector must outlive the writer.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<unsigned char>& out) : out_(out) {}

    void writeByte(std::uint8_t b) { out_.push_back(b); }
    void writeU32(std::uint32_t v) {
        // Lowest byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
        const unsigned char b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                                    std::uint8_t(v >> 24)};
        out_.insert(out_.end(), b, b + 4);
    }
    void writeDouble(double v) {
        std::uint64_t bits;
        // Copies the bit pattern instead of converting the value, so negative zero and NaN bits
        // are kept.
        std::memcpy(&bits, &v, 8);
        unsigned char b[8];
        for (int i = 0; i < 8; ++i) b[i] = std::uint8_t(bits >> (8 * i));
        out_.insert(out_.end(), b, b + 8);
    }
    void writeBytes(const char* data, std::size_t n) { out_.insert(out_.end(), data, data + n); }
    // Byte length, then UTF-8. Most stored texts (paths, titles, keys) are ASCII: their UTF-16
    // units go straight into the frame, without an encoded copy first.
    void writeText(const QString& text) {
        const qsizetype length = text.size();
        const QChar* units = text.constData();
        qsizetype ascii = 0;
        while (ascii < length && units[ascii].unicode() < 0x80) ++ascii;
        // An empty text also takes this branch and writes just a zero length.
        if (ascii == length) {
            writeU32(std::uint32_t(length));
            // Taken after the length is written, so the characters land behind it. Indexes stay
            // valid when resize moves the storage.
            const std::size_t start = out_.size();
            out_.resize(start + std::size_t(length));
            for (qsizetype i = 0; i < length; ++i)
                out_[start + std::size_t(i)] = std::uint8_t(units[i].unicode());
            return;
        }
        const QByteArray utf8 = text.toUtf8();
        // The length counts UTF-8 bytes, not UTF-16 units: "é" is one unit but is written as
        // length 2, then C3 A9.
        writeU32(std::uint32_t(utf8.size()));
        writeBytes(utf8.constData(), std::size_t(utf8.size()));
    }
    std::size_t size() const { return out_.size(); }
    std::vector<unsigned char>& buffer() { return out_; }

private:
    std::vector<unsigned char>& out_;
};

// Borrows the bytes, which must stay alive and unchanged while the reader is in use. The position
// never exceeds the size, so the subtraction in remaining() cannot wrap.
class ByteReader {
public:
    ByteReader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t remaining() const { return size_ - pos_; }
    std::size_t position() const { return pos_; }

    Result<std::uint8_t> readByte() {
        if (!has(1)) return notEnoughBytes();
        return data_[pos_++];
    }
    Result<std::uint32_t> readU32() {
        if (!has(4)) return notEnoughBytes();
        const unsigned char* p = data_ + pos_;
        pos_ += 4;
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
               std::uint32_t(p[3]) << 24;
    }
    Result<double> readDouble() {
        if (!has(8)) return notEnoughBytes();
        std::uint64_t bits = 0;
        // Starts at the last byte, the most significant one, and shifts it up as the lower bytes
        // follow.
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | data_[pos_ + std::size_t(i)];
        pos_ += 8;
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    // Returns a pointer into the source, not a copy, and without a terminating zero. Asking for
    // zero bytes succeeds even at the end.
    Result<const char*> readBytes(std::size_t n) {
        if (!has(n)) return notEnoughBytes();
        const char* p = reinterpret_cast<const char*>(data_ + pos_);
        pos_ += n;
        return p;
    }
    // Takes the length as an argument, so the prefix that writeText puts first has to be read with
    // readU32 beforehand.
    Result<QString> readText(std::size_t byteLength);  // strict UTF-8

private:
    // Subtracts instead of testing pos_ + n, which could wrap for a huge length. With size 10 and
    // position 6, n may be at most 4.
    bool has(std::size_t n) const { return n <= size_ - pos_; }

    const unsigned char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace torvelina::store
