// What the store meets where one of its files belongs but is not a file (a FIFO, a socket, a
// device), or is a file it may not read: every such file is refused at once, with a reason that
// names it and what it is, and no save writes over it or waits on it. A FIFO opened for reading
// waits for a writer that never comes: a test that went wrong here would hang, not fail quietly.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "designer/project/project_record.h"
#include "store_fixture.h"
#include "support/other_user.h"
#include "support/unix_socket.h"

namespace fs = std::filesystem;

namespace QN::Designer {
namespace {

// Puts something that is not a file at path; true when it could.
struct NotAFile {
    const char* what;
    const char* reason;
    std::function<bool(const std::string& path)> make;
};

const NotAFile kNotFiles[] = {
    {"a FIFO", "it is a FIFO, not a file",
     [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }},
    {"a socket", "it is a socket, not a file", QN::testing::MakeSocket},
    // A device that answers every read: reading it whole would never end.
    {"a device", "it is a device, not a file",
     [](const std::string& path) {
         std::error_code error;
         fs::create_symlink("/dev/zero", path, error);
         return !error;
     }},
};

class NotAFileTest : public StoreTest {
protected:
    // The project kp with K1 and K2, each with code of its own in its header, saved.
    void SaveProject() {
        P().SetPath(Dir() + "kp.orn");
        for (const char* name : {"K1", "K2"})
            P().AddModule(name).headerUserCode = std::string("\n// code of ") + name;
        P().Save();
    }

    void Replace(const std::string& path, const NotAFile& kind) {
        fs::remove(path);
        ASSERT_TRUE(kind.make(path)) << kind.what << " at " << path;
    }

    static bool Holds(const std::vector<std::string>& texts, const std::string& text) {
        for (const std::string& t : texts)
            if (t.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(NotAFileTest, AModuleFileThatIsNoFileIsRefusedAtOnceAndLeftAsItIs) {
    for (const NotAFile& kind : kNotFiles) {
        SCOPED_TRACE(kind.what);
        P() = Project();
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            fs::remove_all(entry.path());
        SaveProject();
        Replace(Dir() + "K1.ornmod", kind);

        const std::vector<std::string> opened = P().Open(Dir() + "kp.orn");
        EXPECT_TRUE(Holds(opened, "Failed to open " + Dir() + "K1.ornmod: " + kind.reason))
            << ::testing::PrintToString(opened);
        EXPECT_EQ(P().FindModule("K1"), nullptr);

        // The save keeps it listed and leaves what stands there alone.
        P().FindModule("K2")->headerUserCode += "\n// more";
        EXPECT_EQ(FailureOf([this] { P().Save(); }), "");
        EXPECT_EQ(fs::symlink_status(Dir() + "K1.ornmod").type() == fs::file_type::regular, false);
        EXPECT_EQ(ReadProjectFile(Dir() + "kp.orn").moduleNames,
                  (std::vector<std::string>{"K1", "K2"}));
    }
}

// The project file itself, and a package the project lists.
TEST_F(NotAFileTest, AProjectOrPackageThatIsNoFileIsRefusedAtOnce) {
    for (const NotAFile& kind : kNotFiles) {
        SCOPED_TRACE(kind.what);
        const std::string project = Dir() + "other.orn";
        fs::remove(project);
        ASSERT_TRUE(kind.make(project));
        EXPECT_EQ(FailureOf([&] { P().Open(project); }),
                  "Failed to open " + project + ": " + kind.reason);

        P() = Project();
        P().SetPath(Dir() + "kp.orn");
        std::vector<std::string> warnings;
        P().AddPackage(project, &warnings);
        EXPECT_EQ(warnings, std::vector<std::string>{"Package " + project + ": failed to open " +
                                                     project + ": " + kind.reason});
        fs::remove(project);
    }
}

// A header or source of the module that is no file: the open says it took no code from it, and
// the save stops naming it, since writing over it would lose what it stands for.
TEST_F(NotAFileTest, AGeneratedFileThatIsNoFileStopsTheSave) {
    for (const NotAFile& kind : kNotFiles) {
        for (const char* file : {"K1.h", "K1.cpp"}) {
            SCOPED_TRACE(std::string(kind.what) + " as " + file);
            P() = Project();
            for (const auto& entry : fs::directory_iterator(folder.Path()))
                fs::remove_all(entry.path());
            SaveProject();
            Replace(Dir() + file, kind);

            const std::vector<std::string> opened = P().Open(Dir() + "kp.orn");
            EXPECT_EQ(opened,
                      std::vector<std::string>{Dir() + file + " cannot be read (" + kind.reason +
                                               "); its user code is not taken, and no "
                                               "save writes over it until it can be read"});
            P().FindModule("K1")->headerUserCode += "\n// typed since";
            const std::string failure = FailureOf([this] { P().Save(); });
            EXPECT_EQ(failure.rfind("Failed to read " + Dir() + file + ": " + kind.reason, 0), 0u)
                << failure;
            EXPECT_NE(fs::symlink_status(Dir() + file).type(), fs::file_type::regular);
        }
    }
}

// Save As into a folder where a FIFO stands: one of another name is no project of anybody's and
// is passed over without being opened; one where the project file goes is refused, not replaced.
TEST_F(NotAFileTest, SaveAsNeverWaitsOnAFifoInTheFolder) {
    SaveProject();
    const QN::testing::TempFolder target;
    ASSERT_EQ(::mkfifo((target / "old.orn").c_str(), 0600), 0);
    P().SetPath(target / "kp.orn");
    EXPECT_EQ(FailureOf([this] { P().Save(); }), "");
    EXPECT_TRUE(fs::is_fifo(target / "old.orn"));
    EXPECT_TRUE(fs::is_regular_file(target / "K1.h"));

    const QN::testing::TempFolder second;
    ASSERT_EQ(::mkfifo((second / "kp.orn").c_str(), 0600), 0);
    P().SetPath(second / "kp.orn");
    EXPECT_NE(FailureOf([this] { P().Save(); }), "");
    EXPECT_EQ(FailureOf([this] { P().Save(true); }),
              "Failed to write " + second / "kp.orn" + ": it is a FIFO, not a file");
    EXPECT_TRUE(fs::is_fifo(second / "kp.orn"));
}

// A header its user cannot read (mode 000 in a folder the user may write): the open says so, with
// the system's reason, and the save fails naming it rather than write a header without the code
// it holds; the file stays as it was, and so does everything else the save would have written.
TEST_F(NotAFileTest, AHeaderTheUserCannotReadIsNeverWrittenOver) {
    const QN::testing::OtherUser user = QN::testing::FindOtherUser();
    if (!user.inPlace && !user.why.empty()) GTEST_SKIP() << user.why;
    SaveProject();
    std::string header = folder.Read("K1.h");
    const std::size_t code = header.find("// code of K1");
    ASSERT_NE(code, std::string::npos);
    header.insert(code, "// typed in an editor\r\n");
    folder.Write("K1.h", header);
    const std::string source = folder.Read("K1.cpp");
    const std::string moduleFile = folder.Read("K1.ornmod");
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        ASSERT_EQ(::chown(entry.path().c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(::chown(folder.Path().c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(::chmod((Dir() + "K1.h").c_str(), 0), 0);
    P() = Project();
    // The save's threads gone before the fork (see ForkOnceNoThreadNamed).
    platform::FinishReleases();
    while (QN::testing::HasThreadNamed(platform::kReleaseThreadName)) std::this_thread::yield();
    const std::optional<std::string> seen = QN::testing::RunAs(user, [this] {
        std::string text;
        try {
            for (const std::string& warning : P().Open(Dir() + "kp.orn")) text += warning + "\n";
            P().FindModule("K1")->headerUserCode += "\n// typed in the designer";
            P().Save();
            text += "saved";
        } catch (const Exception& failure) {
            text += failure.what();
        }
        return text;
    });
    ::chmod((Dir() + "K1.h").c_str(), 0644);
    ASSERT_TRUE(seen.has_value()) << "the work as the other user did not end";
    EXPECT_EQ(*seen, Dir() +
                         "K1.h cannot be read (Permission denied); its user code is not "
                         "taken, and no save writes over it until it can be read\n"
                         "Failed to read " +
                         Dir() +
                         "K1.h: Permission denied; it is not "
                         "written over, since its user code could not be taken. Make it "
                         "readable and save again");
    EXPECT_EQ(folder.Read("K1.h"), header);
    EXPECT_EQ(folder.Read("K1.cpp"), source);
    EXPECT_EQ(folder.Read("K1.ornmod"), moduleFile);
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos);
}

}  // namespace
}  // namespace QN::Designer
