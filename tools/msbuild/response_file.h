#pragma once

// Command lines longer than the system lets a program start with go to g++ and ar in a response
// file ("@file"), as a build of thousands of objects in a deep folder needs for its link.

#include <string>
#include <vector>

namespace QN::msbuild {

// Whether argv, with this process's environment, is too long to start as it is: longer than half
// of what the system allows (the compiler driver hands the line on to the programs it runs, with
// more of its own and part of it in their environment as well), or one argument longer than the
// system takes for one.
bool NeedsResponseFile(const std::vector<std::string>& argv);

// The arguments after argv[0] as the compiler and the binary tools read a response file: one a
// line, every blank, quote and backslash escaped by a backslash, an empty one as ''.
std::string ResponseFileText(const std::vector<std::string>& argv);

}  // namespace QN::msbuild
