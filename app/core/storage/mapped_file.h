#pragma once
// A file's first bytes as read-only memory: a box's data is decoded from the page cache in place,
// without copying the file into memory of the program's own first.

#include <cstddef>
#include <optional>
#include <span>

namespace torvelina::store {

class MappedFile {
public:
    // The first `size` bytes of the open file; none when the file cannot be mapped. An empty file
    // maps to no bytes.
    static std::optional<MappedFile> map(int fd, std::size_t size);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&&) = delete;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::span<const unsigned char> bytes() const { return {data_, size_}; }

private:
    MappedFile(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace torvelina::store
