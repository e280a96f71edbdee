#include "tools/msbuild/response_file.h"

#include <unistd.h>

#include <cstring>

extern char** environ;

namespace QN::msbuild {

namespace {

// What one string costs in a new program's start: its bytes, its end and its pointer.
std::size_t StartCost(std::size_t length) { return length + 1 + sizeof(char*); }

// The most the system takes for one argument (32 pages).
constexpr std::size_t kLongestArgument = 32 * 4096 - 1;

}  // namespace

bool NeedsResponseFile(const std::vector<std::string>& argv) {
    long limit = sysconf(_SC_ARG_MAX);
    if (limit <= 0) limit = 128 * 1024;
    std::size_t total = sizeof(char*);
    for (const std::string& argument : argv) {
        if (argument.size() > kLongestArgument) return true;
        total += StartCost(argument.size());
    }
    for (char** entry = environ; entry && *entry; ++entry)
        total += StartCost(std::strlen(*entry)) + sizeof(char*);
    return total > static_cast<std::size_t>(limit) / 2;
}

std::string ResponseFileText(const std::vector<std::string>& argv) {
    std::string text;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        const std::string& argument = argv[i];
        if (argument.empty()) text += "''";
        for (const char c : argument) {
            if (std::strchr(" \t\n\r\f\v'\"\\", c) && c != '\0') text += '\\';
            text += c;
        }
        text += '\n';
    }
    return text;
}

}  // namespace QN::msbuild
