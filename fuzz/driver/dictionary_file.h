#pragma once
// Reads a libFuzzer dictionary: one token a line, `"token"` or `name="token"`, with \\, \" and
// \xNN escapes; blank lines and lines starting with # are skipped.

#include "platform/base/result.h"

#include <string>
#include <vector>

namespace torvelina::fuzz {

Result<std::vector<std::string>> readDictionaryFile(const std::string& path);
// One line's token, or an error naming what is wrong with it.
Result<std::string> parseDictionaryLine(const std::string& line);

}  // namespace torvelina::fuzz
