#pragma once
// The folders of this build: the checkout it was configured from and the build folder itself.
// Only build_folders.cpp is compiled with them, so no other file's compilation depends on where
// the checkout lies and the compiler cache serves another checkout of the same commit.
//
//   QString::fromStdString(testing_support::buildFolder() + "/bin/torvelina_audio")

#include <string>

namespace testing_support {

const std::string& sourceFolder();
const std::string& buildFolder();

}  // namespace testing_support
