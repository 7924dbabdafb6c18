// The libFuzzer side of a target executable: one registered target, run on every input.

#include "fuzz/support/fuzz_target.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace torvelina::fuzz {
namespace {
TargetFunction target = nullptr;
}  // namespace

bool registerTarget(const char* /*name*/, TargetFunction function) {
    target = function;
    return true;
}

void violated(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "fuzz target: expectation failed at %s:%d: %s\n", file, line, condition);
    std::abort();
}

}  // namespace torvelina::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Some parsers post to the event loop or ask the application for its name.
    static QCoreApplication application(*argc, *argv);
    torvelina::fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    torvelina::fuzz::target({data, size});
    return 0;
}
