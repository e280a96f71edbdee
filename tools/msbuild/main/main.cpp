// Our msbuild: builds the Visual Studio and C++Builder projects that the designer writes with g++.

#include "tools/msbuild/child_process.h"
#include "tools/msbuild/msbuild.h"

#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return QN::msbuild::RunMsbuild(args, std::cout, QN::msbuild::RunChild);
}
