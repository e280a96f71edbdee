#pragma once

// The Windows tool chains let a header ask for a library with #pragma comment(lib, "name"): the
// project header of every model asks for its library that way. g++ ignores the pragma, but it
// survives preprocessing, so the builder reads it from the preprocessed source.

#include <istream>
#include <string>
#include <vector>

namespace QN::msbuild {

// The library names that #pragma comment(lib, "...") lines ask for, in order of appearance,
// each once. Other comment kinds and other pragmas are skipped.
std::vector<std::string> LibraryDirectives(std::istream& preprocessed);

}  // namespace QN::msbuild
