#pragma once
// Small, deterministic changes to an input for the regression pass: bit flips, boundary values,
// insertions, deletions, copies, cuts, dictionary tokens and splices with another seed. Not a
// fuzzer: it only walks the neighbourhood of the seeds the same way on every run.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace torvelina::fuzz {

class ByteMutator {
public:
    using Input = std::vector<std::uint8_t>;

    ByteMutator(std::uint64_t seed, std::vector<std::string> dictionary, std::size_t maxLength);

    // One to four changes to `input`; `other` is the partner of a splice.
    void mutate(Input& input, const Input& other);

private:
    void mutateOnce(Input& input, const Input& other);
    std::size_t below(std::size_t bound);  // uniform in [0, bound); 0 when bound is 0

    std::mt19937_64 random_;
    std::vector<std::string> dictionary_;
    std::size_t maxLength_;
};

}  // namespace torvelina::fuzz
