#pragma once

#include "designer/ide/ide_context.h"
#include "designer/model/compiler_kind.h"

#include <cstdio>
#include <memory>
#include <string>

namespace QN::testing {

// The kind as its number, for messages.
inline int KindNumber(Designer::CompilerKind kind) { return static_cast<int>(kind); }

// Identifiers 00000000-0000-4000-8000-000000000001, ...002, and so on: fresh ones are told apart
// and a file's content does not change from run to run.
inline std::function<std::string()> CountingUuids(int first = 1) {
    auto next = std::make_shared<int>(first);
    return [next] {
        char text[40];
        std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", (*next)++);
        return std::string(text);
    };
}

// The project "sim" with the library modules Counter and Gen, the test module t1, one imported
// package and a sentinel item in every list entry (i0..i4 includes, d0..d4 defines, l0..l4 link
// folders, x0..x4 libraries), so that every value shows where each piece landed.
inline Designer::IdeContext SimContext() {
    Designer::IdeContext c;
    c.name = "sim";
    c.directory = "C:\\work\\sim\\";
    c.uuid = "a1b2c3d4-0000-4000-8000-00000000aaaa";
    c.libraryModules = {{"Counter", "c0c0c0c0-0000-4000-8000-000000000c01"},
                        {"Gen", "c0c0c0c0-0000-4000-8000-000000000c02"}};
    c.testModules = {{"t1", "7e570000-0000-4000-8000-0000000000f1"}};
    c.packageNames = {"util"};
    c.packageFolders = {"C:\\pkgs\\util"};
    for (unsigned i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        c.includeDirectories[i] = "i" + n;
        c.defines[i] = "d" + n;
        c.linkDirectories[i] = "l" + n;
        c.dependencies[i] = "x" + n;
    }
    c.ornInclude = "C:\\orn\\include";
    c.ornLib = "C:\\orn\\lib";
    c.computerName = "PC1";
    c.userName = "ann";
    c.newUuid = CountingUuids();
    return c;
}

// A project never given lists, packages, modules or settings.
inline Designer::IdeContext BareContext() {
    Designer::IdeContext c;
    c.name = "bare";
    c.directory = "C:\\work\\bare\\";
    c.uuid = "b0000000-0000-4000-8000-000000000000";
    c.newUuid = CountingUuids();
    return c;
}

}  // namespace QN::testing
