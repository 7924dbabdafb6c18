/*
 * Alters a byte string in place through a short run of random edits. Each edit draws its kind,
 * positions and values from one seeded generator, so the result depends on the seed and on all
 * calls made before, in order. Adding, dropping or reordering a draw changes every later input.
 * Edits may grow the input freely; the length limit is applied once, at the end of a call.
 */
#include "fuzz/driver/byte_mutator.h"

#include <algorithm>
#include <array>

namespace torvelina::fuzz {
namespace {

// Values that sit on the edges parsers test: sizes, signs, escape bytes.
constexpr std::array<std::uint8_t, 8> kInterestingBytes = {0, 1, 0x7F, 0x80, 0xFE, 0xFF, '"', '\\'};
constexpr std::array<std::uint32_t, 10> kInterestingWords = {
    0, 1, 254, 255, 256, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};

}  // namespace

ByteMutator::ByteMutator(std::uint64_t seed, std::vector<std::string> dictionary, std::size_t maxLength)
    : random_(seed), dictionary_(std::move(dictionary)), maxLength_(maxLength) {}

// Takes the remainder of the raw draw: the standard fixes the engine's output but not that of its
// distributions. A bound of 0 uses no draw.
std::size_t ByteMutator::below(std::size_t bound) { return bound == 0 ? 0 : std::size_t(random_() % bound); }

void ByteMutator::mutate(Input& input, const Input& other) {
    // One to four edits, though one can leave the input as it was, such as a bit flip on an empty
    // input.
    const std::size_t changes = 1 + below(4);
    for (std::size_t i = 0; i < changes; ++i) mutateOnce(input, other);
    if (input.size() > maxLength_) input.resize(maxLength_);
}

void ByteMutator::mutateOnce(Input& input, const Input& other) {
    // With `extra` 1 the position may be end(), so insertions can append and also work on an empty
    // input.
    const auto at = [&](std::size_t extra) {
        return input.begin() + std::ptrdiff_t(below(input.size() + extra));
    };
    switch (below(10)) {
        case 0:
            if (!input.empty()) input[below(input.size())] ^= std::uint8_t(1u << below(8));
            break;
        case 1:
            if (!input.empty()) input[below(input.size())] = std::uint8_t(random_());
            break;
        case 2:
            if (!input.empty())
                input[below(input.size())] = kInterestingBytes[below(kInterestingBytes.size())];
            break;
        case 3: {
            Input inserted(1 + below(8));
            for (std::uint8_t& b : inserted) b = std::uint8_t(random_());
            input.insert(at(1), inserted.begin(), inserted.end());
            break;
        }
        case 4:
            if (!input.empty()) {
                const std::size_t from = below(input.size());
                // Clipped to what is left: from 8 in 10 bytes, a draw of 5 removes 2.
                const std::size_t count = std::min(input.size() - from, 1 + below(16));
                input.erase(input.begin() + std::ptrdiff_t(from),
                            input.begin() + std::ptrdiff_t(from + count));
            }
            break;
        case 5:
            if (!input.empty()) {
                const std::size_t from = below(input.size());
                const std::size_t count = std::min(input.size() - from, 1 + below(32));
                // Copied out first, since a vector cannot insert a range of its own elements.
                const Input chunk(input.begin() + std::ptrdiff_t(from),
                                  input.begin() + std::ptrdiff_t(from + count));
                input.insert(at(1), chunk.begin(), chunk.end());
            }
            break;
        case 6:
            if (input.size() >= 4) {
                const std::uint32_t word = kInterestingWords[below(kInterestingWords.size())];
                // The last start leaves room for four bytes; the size check above keeps the
                // subtraction from wrapping.
                const std::size_t from = below(input.size() - 3);
                // Lowest byte first: 0x10000 is written as 00 00 01 00.
                for (std::size_t i = 0; i < 4; ++i) input[from + i] = std::uint8_t(word >> (8 * i));
            }
            break;
        case 7:
            input.resize(below(input.size() + 1));
            break;
        case 8:
            if (!dictionary_.empty()) {
                const std::string& token = dictionary_[below(dictionary_.size())];
                input.insert(at(1), token.begin(), token.end());
            }
            break;
        default: {
            // Joins a prefix of `input` to a suffix of `other`; either may be empty. `other` must
            // be a different vector, as `input` is resized before `other` is read.
            const std::size_t head = below(input.size() + 1);
            const std::size_t tail = below(other.size() + 1);
            input.resize(head);
            input.insert(input.end(), other.begin() + std::ptrdiff_t(tail), other.end());
            break;
        }
    }
}

}  // namespace torvelina::fuzz
