#pragma once
// One fuzz target: a function that takes any bytes, hands them to the parser the program uses and
// checks what that parser promises. The same file builds two ways:
//  - in the clang build (TORVELINA_FUZZ=ON) it is the libFuzzer entry of its own executable
//    fuzz_<name> (driver/libfuzzer_entry.cpp);
//  - in the normal build it is one entry of fuzz_regression (driver/regression_main.cpp), which
//    replays the seeds and a fixed number of mutations of them as a test.
//
//   TORVELINA_FUZZ_TARGET(station_text) {
//       const QString text = decodeStationText(asByteArray(bytes));
//       TORVELINA_FUZZ_EXPECT(text == text.trimmed());
//   }

#include <cstddef>
#include <cstdint>
#include <span>

namespace torvelina::fuzz {

using Bytes = std::span<const std::uint8_t>;
using TargetFunction = void (*)(Bytes);

// Called once per target file at static initialisation (the macro below does it).
bool registerTarget(const char* name, TargetFunction function);

// A broken promise: prints what and where, then aborts, so the input is kept as a finding.
[[noreturn]] void violated(const char* condition, const char* file, int line);

// The parsers' warnings about bad input are expected thousands of times a second: they are dropped
// unless TORVELINA_FUZZ_VERBOSE is set.
void silenceQtMessages();

}  // namespace torvelina::fuzz

#define TORVELINA_FUZZ_TARGET(name)                                            \
    static void torvelinaFuzzTarget_##name(::torvelina::fuzz::Bytes bytes);    \
    [[maybe_unused]] static const bool torvelinaFuzzRegistered_##name =        \
        ::torvelina::fuzz::registerTarget(#name, &torvelinaFuzzTarget_##name); \
    static void torvelinaFuzzTarget_##name([[maybe_unused]] ::torvelina::fuzz::Bytes bytes)

#define TORVELINA_FUZZ_EXPECT(condition)                                               \
    do {                                                                               \
        if (!(condition)) ::torvelina::fuzz::violated(#condition, __FILE__, __LINE__); \
    } while (false)
