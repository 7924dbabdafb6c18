#include "app/core/storage/mapped_file.h"

#include <utility>

#include <sys/mman.h>

namespace torvelina::store {

std::optional<MappedFile> MappedFile::map(int fd, std::size_t size) {
    if (size == 0) return MappedFile(nullptr, 0);
    // All pages at once: the whole file is read straight after, front to back.
    void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (at == MAP_FAILED) return std::nullopt;
    return MappedFile(static_cast<const unsigned char*>(at), size);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile::~MappedFile() {
    if (data_) ::munmap(const_cast<unsigned char*>(data_), size_);
}

}  // namespace torvelina::store
