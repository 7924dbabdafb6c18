/*
 * Keeps one atomic flag, false until set; relaxed order is enough because no other data depends on
 * it.
 */
#include "app/features/library/data/folder_art_first.h"

#include <atomic>

namespace torvelina::library {
namespace {
std::atomic<bool> flag{false};
}  // namespace

bool folderArtFirst() { return flag.load(std::memory_order_relaxed); }
void setFolderArtFirst(bool value) { flag.store(value, std::memory_order_relaxed); }

}  // namespace torvelina::library
