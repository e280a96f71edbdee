// The package export into a temporary packages folder: the lines it writes, what it copies, the
// overwrite question, and a package folder that is the project folder under another name.

#include "designer/ui/logic/export_package.h"

#include "platform/atomic_file.h"
#include "support/small_disk.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

using namespace QN::ui;
namespace fs = std::filesystem;

namespace {

class Export : public testing::Test {
protected:
    QN::testing::TempFolder root_;
    QN::Designer::Project project_;
    OutputLineList out_;
    std::vector<std::string> questions_;
    bool answer_ = true;

    void SetUp() override {
        fs::create_directories(root_ / "pkgs");
        project_.name = "demo";
        project_.directory = root_ / "proj/";
        project_.modules.resize(3);
        project_.modules[0].name = "Lib";
        project_.modules[1].name = "TestA";
        project_.modules[1].test = true;
        project_.modules[2].name = "other::Mod";
        for (const char* file :
             {"demo.orn", "Lib.ornmod", "TestA.ornmod", "Lib.h", "demo.h", "extra.hpp", "notes.txt",
              "VC8/DebugDll/demo.dll", "VC8/DebugDll/demo.lib", "VC8/DebugDll/demo.o"})
            root_.Write(std::string("proj/") + file, file);
    }

    ExportSetting Setting() {
        ExportSetting setting;
        setting.packageDirectory = root_ / "pkgs";
        setting.tag = "VC8";
        setting.confirm = [this](const std::string& question) {
            questions_.push_back(question);
            return answer_;
        };
        return setting;
    }

    std::vector<std::string> Heading() const {
        return {"Exporting current project", std::string(50, '-'),
                "Source Directory: " + root_ / "proj/", "Package Directory: " + root_ / "pkgs/demo",
                std::string(50, '-')};
    }

    static std::vector<std::string> Join(std::vector<std::string> a,
                                         const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

}  // namespace

TEST_F(Export, WithoutPackageFolderSettingSaysSoAndWhereToSetIt) {
    out_.lines = {"prompt"};
    auto setting = Setting();
    setting.packageDirectory = "";
    ExportPackage(project_, setting, out_);
    EXPECT_EQ(out_.lines,
              (std::vector<std::string>{
                  "*** Error: package directory is not set ***",
                  "*** Choose it in the row \"PackageDir\" of the Designer Properties page ***"}));
}

TEST_F(Export, CopiesProjectBuildHeadersAndOwnLibraryModules) {
    ExportPackage(project_, Setting(), out_);
    EXPECT_EQ(out_.lines, Join(Heading(), {"demo.orn file copied", "DebugDll files copied",
                                           "Header files copied", "Lib.ornmod file copied"}));
    EXPECT_TRUE(questions_.empty());
    const std::string package = root_ / "pkgs/demo/";
    for (const char* file : {"demo.orn", "Lib.ornmod", "Lib.h", "demo.h", "extra.hpp",
                             "VC8/DebugDll/demo.dll", "VC8/DebugDll/demo.lib"})
        EXPECT_EQ(root_.Read(std::string("pkgs/demo/") + file), file) << file;
    for (const char* file : {"TestA.ornmod", "notes.txt", "VC8/DebugDll/demo.o", "Mod.ornmod"})
        EXPECT_FALSE(fs::exists(package + file)) << file;
}

// A project whose folder's name holds a backslash exports its own files, not those of the folder
// its name would be with the backslash taken for a separator.
TEST_F(Export, AProjectFolderWithABackslashExportsItsOwnFiles) {
    for (const char* at : {"bs\\x/", "bs/x/"})
        for (const char* file : {"demo.orn", "Lib.ornmod", "Lib.h", "VC8/DebugDll/demo.dll"})
            root_.Write(std::string(at) + file, std::string(at) + file);
    project_.directory = root_ / "bs\\x/";
    ExportPackage(project_, Setting(), out_);
    EXPECT_EQ(out_.lines[2], "Source Directory: " + root_ / "bs\\x/");
    EXPECT_EQ(std::vector<std::string>(out_.lines.begin() + 5, out_.lines.end()),
              (std::vector<std::string>{"demo.orn file copied", "DebugDll files copied",
                                        "Header files copied", "Lib.ornmod file copied"}));
    for (const char* file : {"demo.orn", "Lib.ornmod", "Lib.h", "VC8/DebugDll/demo.dll"})
        EXPECT_EQ(root_.Read(std::string("pkgs/demo/") + file), std::string("bs\\x/") + file)
            << file;
}

TEST_F(Export, ExistingPackageFolderAsksBeforeOverwriting) {
    ExportPackage(project_, Setting(), out_);
    root_.Write("proj/demo.orn", "newer");

    answer_ = false;
    ExportPackage(project_, Setting(), out_);
    const std::string package = root_ / "pkgs/demo";
    EXPECT_EQ(questions_,
              (std::vector<std::string>{"Directory " + package +
                                        "\nalready exists. Do you want to overwrite it?"}));
    EXPECT_EQ(out_.lines,
              Join(Heading(), {"*** Error: Package directory " + package + " already exists"}));
    EXPECT_EQ(root_.Read("pkgs/demo/demo.orn"), "demo.orn");

    answer_ = true;
    root_.Write("pkgs/demo/stale.h", "stays");
    ExportPackage(project_, Setting(), out_);
    EXPECT_EQ(out_.lines.size(), Heading().size() + 4);
    EXPECT_EQ(root_.Read("pkgs/demo/demo.orn"), "newer");
    EXPECT_EQ(root_.Read("pkgs/demo/stale.h"), "stays");
}

TEST_F(Export, RefusesAPackageFolderThatIsTheProjectFolder) {
    // The texts differ, the folder is the same: judged by identity, nothing is copied onto itself.
    fs::create_directory_symlink(root_ / "proj", root_ / "pkgs/demo");
    ExportPackage(project_, Setting(), out_);
    EXPECT_EQ(
        out_.lines,
        Join(Heading(),
             {"*** Error: package directory cannot be the same as the source directory ***"}));
    EXPECT_EQ(root_.Read("proj/demo.orn"), "demo.orn");
    EXPECT_TRUE(questions_.empty());

    // The same by text.
    project_.name = "proj";
    auto setting = Setting();
    setting.packageDirectory = root_.Path();
    ExportPackage(project_, setting, out_);
    EXPECT_EQ(out_.lines.back(),
              "*** Error: package directory cannot be the same as the source directory ***");
}

TEST_F(Export, MissingBuildWarnsAndGoesOn) {
    fs::remove_all(root_ / "proj/VC8");
    fs::remove(root_ / "proj/Lib.ornmod");
    ExportPackage(project_, Setting(), out_);
    EXPECT_EQ(
        out_.lines,
        Join(Heading(), {"demo.orn file copied", "*** Warning: DebugDll files were not copied ***",
                         "Header files copied",
                         "*** Error: unable to copy Lib.ornmod: Failed to read " +
                             root_ / "proj/Lib.ornmod" + ": No such file or directory ***"}));

    // Without the box the build is not looked at; a missing project file ends the export.
    fs::remove_all(root_ / "pkgs/demo");
    auto setting = Setting();
    setting.debugDll = false;
    fs::remove(root_ / "proj/demo.orn");
    ExportPackage(project_, setting, out_);
    EXPECT_EQ(out_.lines,
              Join(Heading(), {"*** Error: unable to copy demo.orn file: Failed to "
                               "read " +
                               root_ / "proj/demo.orn" + ": No such file or directory ***"}));
}

// The line names the folder and the system's reason.
TEST_F(Export, PackageFolderThatCannotBeMade) {
    root_.Write("a file", "");
    const std::pair<const char*, const char*> rows[] = {
        {"missing/deeper", "No such file or directory"},
        {"a file/deeper", "Not a directory"},
    };
    for (const auto& [packages, reason] : rows) {
        auto setting = Setting();
        setting.packageDirectory = root_ / packages;
        ExportPackage(project_, setting, out_);
        EXPECT_EQ(out_.lines.back(), "*** Error: unable to create package directory: " +
                                         root_ / packages + "/demo: " + reason + " ***");
    }
}

// The package folder on a disk that fills up: the export says success only for what it copied
// whole, names each file it could not copy with the system's reason, and leaves no file cut short
// or empty. A package exported before stays whole: its project file is never replaced by a part.
TEST_F(Export, AFullDiskLeavesThePackageWholeAndSaysWhatWasNotCopied) {
    const QN::testing::SmallDisk disk("1m");
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    constexpr int kHeaders = 63;
    for (int i = 0; i < kHeaders; ++i)
        root_.Write("proj/H" + std::to_string(i) + ".h", std::string(2000, 'a' + i % 26));
    auto setting = Setting();
    setting.packageDirectory = disk.Folder().Path();
    const std::string package = disk.Folder() / "demo/";
    const auto noFileCutShort = [&] {
        for (const auto& entry : fs::recursive_directory_iterator(package)) {
            if (!entry.is_regular_file()) continue;
            const std::string name = entry.path().filename();
            EXPECT_FALSE(QN::platform::IsTemporaryFileName(name)) << name;
            EXPECT_NE(entry.file_size(), 0u) << name;
            const std::string from = fs::path(entry.path()).lexically_relative(package);
            EXPECT_EQ(disk.Folder().Read("demo/" + from), root_.Read("proj/" + from)) << name;
        }
    };

    // A first export with room for a few files only.
    disk.Folder().Write("room", std::string(40 * 1024, 'r'));
    disk.Fill("filler");
    fs::remove(disk.Folder() / "room");
    ExportPackage(project_, setting, out_);
    const auto has = [this](const std::string& text) {
        return std::any_of(out_.lines.begin(), out_.lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    };
    EXPECT_FALSE(has("Header files copied")) << testing::PrintToString(out_.lines);
    EXPECT_TRUE(has("header files were not copied ***")) << testing::PrintToString(out_.lines);
    EXPECT_TRUE(has(": No space left on device ***")) << testing::PrintToString(out_.lines);
    for (const std::string& line : out_.lines) {
        if (line.rfind("*** Error: Failed to write ", 0) == 0) {
            EXPECT_NE(line.find(package), std::string::npos) << line;
        }
    }
    noFileCutShort();

    // Room again: a whole export; then a full disk and a newer project file: the package's
    // project file stays the one exported before, and the line says why it was not replaced.
    fs::remove(disk.Folder() / "filler");
    ExportPackage(project_, setting, out_);
    EXPECT_TRUE(has("Header files copied")) << testing::PrintToString(out_.lines);
    EXPECT_FALSE(has("*** Error")) << testing::PrintToString(out_.lines);
    root_.Write("proj/demo.orn", std::string(64 * 1024, 'n'));
    disk.Fill("filler");
    ExportPackage(project_, setting, out_);
    EXPECT_EQ(out_.lines.back(), "*** Error: unable to copy demo.orn file: Failed to write " +
                                     package + "demo.orn: No space left on device ***");
    EXPECT_EQ(disk.Folder().Read("demo/demo.orn"), "demo.orn");
    fs::remove(disk.Folder() / "filler");
    root_.Write("proj/demo.orn", "demo.orn");
    noFileCutShort();
}
