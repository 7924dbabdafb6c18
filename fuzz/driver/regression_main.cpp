// fuzz_regression: every fuzz target in one executable of the normal build, run as a test. Replays
// the seeds of one target, then a fixed number of deterministic mutations of them, so a parser
// change that breaks on its own fixtures' neighbourhood fails the suite without a fuzzing run.
//
//   fuzz_regression <target> [--runs=N] [--dict=FILE] [--max-len=N] <seed file or folder>...
//
// The input that fails stays in fuzz-current-<target> in the working folder.

#include "fuzz/driver/byte_mutator.h"
#include "fuzz/driver/dictionary_file.h"
#include "fuzz/support/fuzz_target.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace torvelina::fuzz {
namespace {

using Input = ByteMutator::Input;

std::map<std::string, TargetFunction>& targets() {
    static std::map<std::string, TargetFunction> all;
    return all;
}

std::uint64_t fnv1a(const char* text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (; *text != '\0'; ++text) hash = (hash ^ std::uint8_t(*text)) * 0x100000001b3ULL;
    return hash;
}

// Each input is written here before it runs, so the one that kills the run (a sanitizer report
// exits at once, from a runtime that may not call back) stays for replaying; removed at the end.
std::string currentInputPath;

void noteFailingInput() {
    std::fprintf(stderr, "fuzz_regression: the failing input is %s/%s\n",
                 std::filesystem::current_path().c_str(), currentInputPath.c_str());
}

void run(TargetFunction target, const Input& input) {
    // Rewritten in place through one descriptor: closing a truncated file makes some file systems
    // flush it, which would cost milliseconds per input.
    static const int file = ::open(currentInputPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (file >= 0) {
        (void)!::pwrite(file, input.data(), input.size(), 0);
        (void)!::ftruncate(file, off_t(input.size()));
    }
    target({input.data(), input.size()});
}

bool readFile(const std::filesystem::path& path, Input& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::vector<Input> readSeeds(const std::vector<std::string>& places) {
    std::vector<std::filesystem::path> files;
    for (const std::string& place : places) {
        std::error_code error;
        if (std::filesystem::is_directory(place, error)) {
            for (const auto& entry : std::filesystem::directory_iterator(place, error))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else if (std::filesystem::is_regular_file(place, error)) {
            files.emplace_back(place);
        }
    }
    std::sort(files.begin(), files.end());  // the same order on every machine
    std::vector<Input> seeds;
    for (const auto& file : files) {
        Input input;
        if (readFile(file, input)) seeds.push_back(std::move(input));
    }
    return seeds;
}

int usage() {
    std::fprintf(stderr,
                 "usage: fuzz_regression <target> [--runs=N] [--dict=FILE] [--max-len=N] <seeds>...\n"
                 "targets:");
    for (const auto& [name, function] : targets()) std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
}

}  // namespace

bool registerTarget(const char* name, TargetFunction function) {
    targets()[name] = function;
    return true;
}

void violated(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "fuzz target: expectation failed at %s:%d: %s\n", file, line, condition);
    noteFailingInput();
    std::abort();
}

}  // namespace torvelina::fuzz

int main(int argc, char** argv) {
    using namespace torvelina::fuzz;
    QCoreApplication application(argc, argv);
    silenceQtMessages();
    if (argc < 2) return usage();
    const auto found = targets().find(argv[1]);
    if (found == targets().end()) {
        std::fprintf(stderr, "fuzz_regression: no target named %s\n", argv[1]);
        return usage();
    }
    currentInputPath = "fuzz-current-" + found->first;

    long runs = 1000;
    std::size_t maxLength = 1 << 16;
    std::vector<std::string> dictionary;
    std::vector<std::string> places;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--runs=", 0) == 0) {
            runs = std::strtol(argument.c_str() + 7, nullptr, 10);
        } else if (argument.rfind("--max-len=", 0) == 0) {
            maxLength = std::strtoul(argument.c_str() + 10, nullptr, 10);
        } else if (argument.rfind("--dict=", 0) == 0) {
            auto tokens = readDictionaryFile(argument.substr(7));
            if (!tokens) {
                std::fprintf(stderr, "fuzz_regression: %s\n", tokens.errorMessage().c_str());
                return 2;
            }
            dictionary = std::move(tokens).value();
        } else {
            places.push_back(argument);
        }
    }
    const std::vector<Input> seeds = readSeeds(places);
    if (seeds.empty()) {
        std::fprintf(stderr, "fuzz_regression: no seeds for %s (run scripts/fuzz-seeds)\n", argv[1]);
        return 1;
    }

    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(&noteFailingInput);
    std::set_terminate([] {
        std::fprintf(stderr, "fuzz_regression: an exception escaped the target\n");
        noteFailingInput();
        std::abort();
    });

    const auto started = std::chrono::steady_clock::now();
    for (const Input& seed : seeds) run(found->second, seed);
    ByteMutator mutator(fnv1a(argv[1]), std::move(dictionary), maxLength);
    Input input;
    for (long i = 0; i < runs; ++i) {
        input = seeds[std::size_t(i) % seeds.size()];
        mutator.mutate(input, seeds[std::size_t(i * 7 + 3) % seeds.size()]);
        run(found->second, input);
    }
    std::filesystem::remove(currentInputPath);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    std::printf("%s: %zu seeds and %ld mutations passed in %lld ms\n", argv[1], seeds.size(), runs,
                static_cast<long long>(elapsed.count()));
    return 0;
}
