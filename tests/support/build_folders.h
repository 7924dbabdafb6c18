#pragma once
// The folders of this build: the checkout it was configured from and the build folder itself.
// Only build_folders.cpp is compiled with them, so no other file's compilation depends on where
// the checkout lies and the compiler cache serves another checkout of the same commit.

#include <string>

namespace testing_support {

const std::string& sourceFolder();
const std::string& buildFolder();
// The program this build made, as the tests and benchmarks start it.
std::string programPath();

}  // namespace testing_support
