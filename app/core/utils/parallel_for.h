#pragma once
// Splits `count` independent items over a few threads, in chunks taken in turn, and waits for
// all of them. `work(index, worker)` must touch only item `index` and state of its own worker.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace torvelina {

template <class Work>
void parallelFor(std::size_t count, unsigned maxThreads, std::size_t chunk, Work work) {
    const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(
        {std::size_t(std::max(1u, maxThreads)), (count + chunk - 1) / std::max<std::size_t>(chunk, 1)}));
    std::atomic<std::size_t> next{0};
    auto run = [&](unsigned worker) {
        while (true) {
            const std::size_t begin = next.fetch_add(chunk);
            if (begin >= count) return;
            const std::size_t end = std::min(count, begin + chunk);
            for (std::size_t i = begin; i < end; ++i) work(i, worker);
        }
    };
    if (threads <= 1) {
        run(0);
        return;
    }
    std::vector<std::jthread> helpers;
    helpers.reserve(threads - 1);
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(run, t);
    run(0);
}

}  // namespace torvelina
