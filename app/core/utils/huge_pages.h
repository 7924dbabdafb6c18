#pragma once
// Large buffers filled at once, backed by 2 MB pages where the system gives them on request:
// filling tens of megabytes 4 KB page by page costs a page fault per page, which at start-up
// weighed more than the work that fills them.

#include <cstddef>

namespace torvelina {

// Asks for huge pages on the whole pages inside [data, data + bytes), before they are first
// written. Only a request: where the system does not give them, nothing changes.
void adviseHugePages(void* data, std::size_t bytes);

}  // namespace torvelina
