/*
 * Reads a dictionary of quoted tokens, one to a line, into raw byte strings. The file reader skips
 * blank and comment lines and hands the others to the line parser; the first bad line fails the
 * whole read.
 */
#include "fuzz/driver/dictionary_file.h"

#include <fstream>

namespace torvelina::fuzz {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Result<std::string> parseDictionaryLine(const std::string& line) {
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    // The outermost quotes bound the token, so text before or after them is ignored. A single
    // quote makes both positions equal and is refused.
    if (open == std::string::npos || close <= open) return Error{"no quoted token"};
    std::string token;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (line[i] != '\\') {
            token.push_back(line[i]);
            continue;
        }
        if (i + 1 >= close) return Error{"a backslash ends the token"};
        const char next = line[++i];
        if (next == '\\' || next == '"') {
            token.push_back(next);
        } else if (next == 'x' && i + 2 < close && hexDigit(line[i + 1]) >= 0 && hexDigit(line[i + 2]) >= 0) {
            // Both digits must lie inside the quotes; \x41 gives 4 * 16 + 1 = 65.
            token.push_back(char(hexDigit(line[i + 1]) * 16 + hexDigit(line[i + 2])));
            i += 2;
        } else {
            return Error{"unknown escape"};
        }
    }
    return token;
}

Result<std::vector<std::string>> readDictionaryFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return Error{"cannot read the dictionary " + path};
    std::vector<std::string> tokens;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::size_t start = line.find_first_not_of(" \t");
        // Skipped lines still advance `number`, so an error names the line's true place in the
        // file.
        if (start == std::string::npos || line[start] == '#') continue;
        auto token = parseDictionaryLine(line);
        if (!token) return Error{path + ":" + std::to_string(number) + ": " + token.errorMessage()};
        tokens.push_back(std::move(token).value());
    }
    return tokens;
}

}  // namespace torvelina::fuzz
