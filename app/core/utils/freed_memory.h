#pragma once
// Hands the whole pages of freed heap memory back to the system. Once a large block was freed,
// the allocator serves blocks of that size from its heap and keeps free room of twice that size
// resident: without this, what start-up read and let go (the first copies of a large library)
// would stay in the process's memory while it idles.

namespace torvelina {

void returnFreedMemory();

}  // namespace torvelina
