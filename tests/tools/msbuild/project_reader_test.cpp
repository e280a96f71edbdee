/*
 * Tests ReadProject. Given a .vcxproj, .vcproj or .cbproj file and a set of properties, it returns
 * a BuildPlan: the output kind, the output and import library paths, the intermediate folder,
 * defines, include and library folders, optimization, sources and project references. It also
 * throws messages naming why a project cannot be built. Every path in a plan is compared as an
 * absolute path under the test data folders.
 */
#include "tools/msbuild/project_reader.h"
#include "target_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace QN::msbuild;

namespace {

// The sample projects' folder and the kernel folder that each plan must list among its include
// folders.
const std::string kSim = std::string(ORN_TEST_DATA_DIR) + "/msbuild/sim";
const std::string kKernel = std::string(ORN_TEST_DATA_DIR) + "/msbuild/kernel";

bool Has(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// One project file read with some properties, and what its plan must hold; paths are relative to
// kSim unless noted.
struct Row {
    const char* file;
    NameValues properties;
    OutputKind kind;
    const char* output;         // relative to the project folder
    const char* importLibrary;  // "" for none
    const char* intermediate;
    const char* define;      // one define it must carry
    const char* libraryDir;  // one library folder it must carry, relative to the test data
    bool optimize;
};

}  // namespace

// One row per project file kind and per configuration kind, as the designer writes them.
TEST(MsbuildProjectReader, ReadsEveryWrittenKindOfProject) {
    // Rows that give only Configuration rely on the reader's default platform. The .cbproj rows
    // spell the property "config" or "Config", and t1_dll.cbproj gives none, relying on the file's
    // own default configuration.
    const Row rows[] = {
        {"sim.vcxproj",
         {{"Configuration", "DebugDll"}, {"Platform", "Win32"}},
         OutputKind::SharedLibrary,
         "VC10/DebugDll/sim.dll",
         "VC10/DebugDll/sim.lib",
         "obj/sim/VC10/DebugDll",
         "SIM_EXPORTS",
         "kernel/VC10/DebugDll",
         false},
        {"sim.vcxproj",
         {{"Configuration", "Release"}},
         OutputKind::StaticLibrary,
         "VC10/Release/sim.lib",
         "",
         "obj/sim/VC10/Release",
         "NDEBUG",
         "kernel/VC10/Release",
         true},
        {"t1.vcxproj",
         {{"Configuration", "DebugDll"}},
         OutputKind::Program,
         "VC10/DebugDll/t1.exe",
         "",
         "obj/t1/VC10/DebugDll",
         "ORN_USE_DLL",
         "sim/VC10/DebugDll",
         false},
        {"sim.vcproj",
         {{"Configuration", "DebugDll"}},
         OutputKind::SharedLibrary,
         "VC8/DebugDll/sim.dll",
         "VC8/DebugDll/sim.lib",
         "obj/sim/VC8/DebugDll",
         "_WIN32_WINNT=0x0400",
         "kernel/VC8/DebugDll",
         false},
        {"sim.vcproj",
         {{"Configuration", "Debug"}},
         OutputKind::StaticLibrary,
         "VC8/Debug/sim.lib",
         "",
         "obj/sim/VC8/Debug",
         "_MBCS",
         "kernel/VC8/Debug",
         false},
        {"t1.vcproj",
         {{"Configuration", "ReleaseDll"}},
         OutputKind::Program,
         "VC8/ReleaseDll/t1.exe",
         "",
         "obj/t1/VC8/ReleaseDll",
         "NDEBUG",
         "sim/VC8/ReleaseDll",
         true},
        {"sim_dll.cbproj",
         {{"config", "Debug"}},
         OutputKind::SharedLibrary,
         "CB9/DebugDll/sim.dll",
         "CB9/DebugDll/sim.lib",
         "obj/sim/CB9/DebugDll",
         "SIM_EXPORTS",
         "",
         false},
        {"sim_lib.cbproj",
         {{"Config", "Release"}},
         OutputKind::StaticLibrary,
         "CB9/Release/sim.lib",
         "",
         "obj/sim/CB9/Release",
         "NDEBUG",
         "",
         true},
        {"t1_dll.cbproj",
         {},
         OutputKind::Program,
         "CB9/DebugDll/t1.exe",
         "",
         "obj/t1/CB9/DebugDll",
         "ORN_USE_DLL",
         "kernel/CB9/DebugDll",
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const BuildPlan plan = ReadProject(kSim + "/" + row.file, row.properties);
        EXPECT_EQ(plan.kind, row.kind);
        EXPECT_EQ(plan.output, kSim + "/" + row.output);
        // An empty importLibrary in the row means the plan must carry an empty one too.
        EXPECT_EQ(plan.importLibrary, *row.importLibrary ? kSim + "/" + row.importLibrary : "");
        EXPECT_EQ(plan.intermediateDir, kSim + "/" + row.intermediate);
        EXPECT_TRUE(Has(plan.defines, row.define));
        EXPECT_TRUE(Has(plan.includeDirs, kKernel))
            << "the kernel's header folder, from \"..\\kernel\"";
        // The two C++Builder library rows give no library folder, so this check is skipped for
        // them.
        if (*row.libraryDir) {
            EXPECT_TRUE(Has(plan.libraryDirs,
                            std::string(ORN_TEST_DATA_DIR) + "/msbuild/" + row.libraryDir));
        }
        EXPECT_EQ(plan.optimize, row.optimize);
        // The export macros of generated code must compile with g++.
        EXPECT_TRUE(Has(plan.defines, "__declspec(x)=__attribute__((visibility(\"default\")))"));
        // _WINDLL must appear exactly when the output is a shared library, never for static
        // libraries or programs.
        EXPECT_EQ(Has(plan.defines, "_WINDLL"), row.kind == OutputKind::SharedLibrary);
    }
}

TEST(MsbuildProjectReader, ListsSourcesInOrderAndTheLibraryReference) {
    const auto library = ReadProject(kSim + "/sim.vcxproj", {{"Configuration", "DebugDll"}});
    // Sources stay in the order the project lists them, so dllmacro.cpp comes before Counter.cpp.
    EXPECT_EQ(library.sources,
              (std::vector<std::string>{kSim + "/dllmacro.cpp", kSim + "/Counter.cpp"}));
    EXPECT_TRUE(library.references.empty());
    EXPECT_TRUE(Has(library.defines, "UNICODE"));
    EXPECT_TRUE(library.debugInfo);

    const auto test = ReadProject(kSim + "/t1.vcxproj", {{"Configuration", "DebugDll"}});
    EXPECT_EQ(test.sources, std::vector<std::string>{kSim + "/t1.cpp"});
    // A ProjectReference comes back as an absolute path to the referenced project file.
    EXPECT_EQ(test.references, std::vector<std::string>{kSim + "/sim.vcxproj"});

    const auto old = ReadProject(kSim + "/sim.vcproj", {{"Configuration", "DebugDll"}});
    // The older .vcproj and the .cbproj describe the same two sources and must list them in the
    // same order as the .vcxproj.
    EXPECT_EQ(old.sources, library.sources);

    const auto builder = ReadProject(kSim + "/sim_lib.cbproj", {});
    EXPECT_EQ(builder.sources, library.sources);
    EXPECT_TRUE(Has(builder.defines, "_DEBUG"));
    EXPECT_TRUE(Has(builder.defines, "NO_STRICT"));
}

TEST(MsbuildProjectReader, ExplainsWhatItCannotBuild) {
    const std::string broken = std::string(ORN_TEST_BINARY_DIR) + "/broken.vcxproj";
    {
        std::ofstream out(broken, std::ios::binary);
        out << "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<Project>\r\n<ItemGroup>\r\n</Project>";
    }
    struct Failure {
        std::string file;
        NameValues properties;
        const char* says;
    };
    // Each row pairs a file and properties with one part of the message it must throw. The first
    // row shows that the message lists the configurations the project does have.
    const Failure rows[] = {
        {kSim + "/sim.vcxproj",
         {{"Configuration", "DebugDll"}, {"Platform", "x64"}},
         "has no configuration \"DebugDll|x64\" (it has Debug|Win32, DebugDll|Win32, "
         "Release|Win32, ReleaseDll|Win32)"},
        {kSim + "/sim.vcproj",
         {{"Configuration", "Profile"}},
         "has no configuration \"Profile|Win32\""},
        {kSim + "/sim_dll.cbproj", {{"config", "DebugDll"}}, "has no configuration \"DebugDll\""},
        {kSim + "/sim_bpl.cbproj",
         {},
         "C++Builder package projects (CppPackage, .bpl) cannot be built on Linux"},
        {kSim + "/sim.sln", {}, "only .vcxproj, .vcproj and .cbproj projects are supported"},
        {kSim + "/missing.vcxproj", {}, "not found"},
        {broken, {}, "not well-formed: line 4: </Project> closes <ItemGroup> of line 3"},
    };
    for (const auto& row : rows) {
        // Reading without an exception is itself a failure. When it throws, the message only has
        // to contain the row's text.
        try {
            ReadProject(row.file, row.properties);
            ADD_FAILURE() << "read " << row.file;
        } catch (const QN::Exception& e) {
            EXPECT_NE(e.Message().find(row.says), std::string::npos) << e.Message();
        }
    }
    // None of the checks above is fatal, so this runs after every row and the written file is
    // always removed.
    std::filesystem::remove(broken);
}
