#include "tools/msbuild/linker_directives.h"

#include <gtest/gtest.h>

#include <sstream>

using QN::msbuild::LibraryDirectives;

TEST(MsbuildLinkerDirectives, CollectsLibraryCommentsOnceInOrder) {
    std::istringstream text(
        "# 1 \"sim.h\"\n"
        "#pragma comment(lib, \"sim.lib\")\n"
        "  #  pragma   comment ( lib ,\"orn.lib\" )  \r\n"
        "#pragma comment(lib, \"sim.lib\")\n"
        "#pragma comment(linker, \"/include:x\")\n"
        "#pragma warning(disable:4251)\n"
        "#pragma comment(lib, \"dir\\\\pkg.lib\")\n"
        "int pragma_comment_lib = 0; // #pragma comment(lib, \"not.lib\") in code is not a "
        "directive\n"
        "#pragma comment(lib, \"\")\n"
        "#pragma comment(lib, \"broken.lib\"\n");
    EXPECT_EQ(LibraryDirectives(text),
              (std::vector<std::string>{"sim.lib", "orn.lib", "dir\\pkg.lib"}));
}
