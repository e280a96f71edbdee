#include "codegen_fixture.h"

#include "designer/codegen/user_code.h"
#include "platform/exception.h"
#include "platform/file_memory.h"
#include "support/temp_folder.h"
#include "util/paths.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <filesystem>
#include <thread>

using namespace QN::Designer;
using QN::Designer::testing::CodegenTest;
using ::testing::HasSubstr;

namespace {

class ModuleFilesTest : public CodegenTest {
protected:
    void SetUp() override {
        CodegenTest::SetUp();
        GetProject().directory = folder_.Path() + "/";
    }
    std::string HeaderPath() const { return folder_ / "Counter.h"; }
    std::string SourcePath() const { return folder_ / "Counter.cpp"; }

    // What the project's save does for one module, remembering what it wrote as the save does.
    bool Save(Module& m, const std::string& directory) {
        const bool header = m.SaveHeader(directory + m.name + ".h");
        m.SaveSource(directory + m.name + ".cpp", header);
        known_.Remember(directory + m.name + ".h",
                        WrittenFileMark(m.HeaderText(), m.uuid, m.headerUserCode));
        known_.Remember(directory + m.name + ".cpp",
                        WrittenFileMark(m.SourceText(), m.uuid, m.sourceUserCode));
        return header;
    }
    bool Save(Module& m) { return Save(m, GetProject().directory); }

    // A later modification time than any written so far, whatever the file system's resolution.
    static void Touch(const std::string& path, int secondsAhead = 10) {
        namespace fs = std::filesystem;
        fs::last_write_time(path,
                            fs::file_time_type::clock::now() + std::chrono::seconds(secondsAhead));
    }

    // What the activation does for one module.
    bool Reload(Module& m, std::vector<std::string>* warnings = nullptr) {
        return m.ReloadUserCode(GetProject().directory, known_, warnings);
    }

    QN::testing::TempFolder folder_;
    QN::platform::FileMemory known_;
};

TEST_F(ModuleFilesTest, FirstSaveWritesBothFilesWithCrlfByteForByte) {
    Module& m = Counter(false);
    EXPECT_TRUE(Save(m));
    std::string expectedHeader = QN::platform::ToCrlf(Golden("Counter_not_inline.h"));
    EXPECT_EQ(folder_.Read("Counter.h"), expectedHeader);
    EXPECT_EQ(folder_.Read("Counter.cpp"), QN::platform::ToCrlf(Golden("Counter_not_inline.cpp")));
    EXPECT_EQ(m.headerTime, QN::util::GetLastWriteTime(HeaderPath()));
    EXPECT_EQ(m.sourceTime, QN::util::GetLastWriteTime(SourcePath()));
    EXPECT_NE(m.headerTime, 0u);
}

TEST_F(ModuleFilesTest, UnchangedTextIsNotRewritten) {
    Module& m = Counter(true);
    ASSERT_TRUE(Save(m));
    Touch(HeaderPath(), -100);
    Touch(SourcePath(), -100);
    const auto headerTime = QN::util::GetLastWriteTime(HeaderPath());
    const auto sourceTime = QN::util::GetLastWriteTime(SourcePath());
    const auto storedHeader = m.headerTime, storedSource = m.sourceTime;

    EXPECT_FALSE(Save(m));
    EXPECT_EQ(QN::util::GetLastWriteTime(HeaderPath()), headerTime);
    EXPECT_EQ(QN::util::GetLastWriteTime(SourcePath()), sourceTime);
    EXPECT_EQ(m.headerTime, storedHeader);
    EXPECT_EQ(m.sourceTime, storedSource);

    // The same text saved by an editor with LF line ends is the same text.
    folder_.Write("Counter.h", QN::platform::NormaliseLineEnds(folder_.Read("Counter.h")));
    EXPECT_FALSE(m.SaveHeader(HeaderPath()));
    EXPECT_EQ(folder_.Read("Counter.h").find('\r'), std::string::npos);
}

TEST_F(ModuleFilesTest, OnlyTheChangedFileIsWritten) {
    Module& m = Counter(true);
    ASSERT_TRUE(Save(m));
    folder_.Write("Counter.cpp", folder_.Read("Counter.cpp") + "\r\n// edited outside the region");
    const std::string header = folder_.Read("Counter.h");
    Touch(HeaderPath(), -100);
    const auto headerTime = QN::util::GetLastWriteTime(HeaderPath());

    EXPECT_FALSE(Save(m));
    EXPECT_EQ(QN::util::GetLastWriteTime(HeaderPath()), headerTime);
    EXPECT_EQ(folder_.Read("Counter.cpp"), QN::platform::ToCrlf(Source(m)));
}

TEST_F(ModuleFilesTest, ANewDayRewritesTheHeaderAndForcesTheSource) {
    Module& m = Counter(true);
    ASSERT_TRUE(Save(m));
    Touch(SourcePath(), -100);
    const auto sourceTime = QN::util::GetLastWriteTime(SourcePath());
    code::FixGenerationDay(std::chrono::year{2010} / std::chrono::October / 25);
    EXPECT_TRUE(Save(m));
    EXPECT_THAT(folder_.Read("Counter.h"), HasSubstr("DEMO_COUNTER_H476"));
    EXPECT_NE(QN::util::GetLastWriteTime(SourcePath()), sourceTime);
    EXPECT_EQ(m.sourceTime, QN::util::GetLastWriteTime(SourcePath()));
}

TEST_F(ModuleFilesTest, AFailedWriteThrowsAndKeepsTheStoredTimes) {
    Module& m = Counter(true);
    m.headerTime = 1234;
    m.sourceTime = 5678;
    const std::string missing = folder_.Path() + "/missing/";
    EXPECT_THROW(m.SaveHeader(missing + "Counter.h"), QN::Exception);
    EXPECT_THROW(m.SaveSource(missing + "Counter.cpp", true), QN::Exception);
    EXPECT_EQ(m.headerTime, 1234u);
    EXPECT_EQ(m.sourceTime, 5678u);
    try {
        m.SaveHeader(missing + "Counter.h");
    } catch (const QN::Exception& e) {
        EXPECT_EQ(e.Message(),
                  "Failed to write " + missing + "Counter.h: No such file or directory");
    }
}

// A header that cannot be read is never written over, and the failure says what to do, which
// depends on why: a FIFO in its place, and a name longer than the system allows (which holds no
// file at all, so no code was lost).
TEST_F(ModuleFilesTest, AHeaderThatCannotBeReadSaysWhatToDo) {
    Module& m = Counter(true);
    const std::string fifo = folder_ / "Fifo.h";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string tooLong = folder_ / (std::string(300, 'K') + ".h");
    const std::pair<std::string, std::string> rows[] = {
        {fifo, "Failed to read " + fifo +
                   ": it is a FIFO, not a file; it is not written over, since its user code "
                   "could not be taken. Move it out of the way and save again"},
        {tooLong, "Failed to read " + tooLong +
                      ": File name too long; save the project in a folder with a shorter path, "
                      "or give the module a shorter name"},
    };
    for (const auto& [path, said] : rows) {
        try {
            m.SaveHeader(path);
            ADD_FAILURE() << "saved " << path;
        } catch (const QN::Exception& e) {
            EXPECT_EQ(e.Message(), said);
        }
    }
}

TEST_F(ModuleFilesTest, UserCodeSurvivesEveryRoundTrip) {
    for (const std::string code : {"", "\n", "\n\n", "\n  ", "\n\tint a;",
                                   "\n#pragma region Mine\n#pragma endregion\nint b;"}) {
        GetProject().modules.clear();
        Module& m = Counter(true);
        m.headerUserCode = code;
        m.sourceUserCode = code + "\n// source";
        ASSERT_TRUE(Save(m));
        // A designer that holds no code of them and remembers nothing of them.
        m.headerUserCode = m.sourceUserCode = "";
        m.headerTime = m.sourceTime = 0;
        known_ = {};
        EXPECT_TRUE(Reload(m));
        // The stubs written into the region are the user's from now on.
        const std::string stubs =
            "\nprivate:\n\t//----------------------------------------\n\tvoid OnClk()\n\t{\n\t}";
        EXPECT_EQ(m.headerUserCode.substr(0, code.size() + stubs.size()), code + stubs);
        EXPECT_EQ(m.sourceUserCode, code + "\n// source");
    }
}

// The activation takes a file by what it holds, not by its time: a copy brought back with an
// older time (cp -p, rsync -a, a restore) is taken as well, and a file as it was read is not.
TEST_F(ModuleFilesTest, ReloadTakesAFileWhoseContentChangedWhateverItsTime) {
    struct Row {
        const char* what;
        const char* code;  // written into the header's region; nullptr: the header as read
        int secondsAhead;  // its time afterwards, against now
        bool taken;
    };
    const Row rows[] = {
        {"as read, touched later", nullptr, 100, false},
        {"as read, touched earlier", nullptr, -100000, false},
        {"edited, a later time", "int later;", 100, true},
        {"edited, an older time", "int older;", -100000, true},
        {"edited, the same time as read", "int same;", 0, true},
    };
    for (const Row& row : rows) {
        GetProject().modules.clear();
        known_ = {};
        Module& m = Counter(true);
        m.headerUserCode = "\nint held;";
        std::filesystem::remove(HeaderPath());
        ASSERT_TRUE(Save(m));
        ASSERT_FALSE(Reload(m)) << row.what;  // the save remembered both files
        const std::string held = m.headerUserCode;
        const auto readTime = std::filesystem::last_write_time(HeaderPath());
        if (row.code)
            folder_.Write("Counter.h", std::string("// edited\n#pragma region ORN User Code\n") +
                                           row.code + "\n#pragma endregion\n");
        std::filesystem::last_write_time(HeaderPath(),
                                         readTime + std::chrono::seconds(row.secondsAhead));
        EXPECT_EQ(Reload(m), row.taken) << row.what;
        EXPECT_EQ(m.headerUserCode, row.taken ? "\n" + std::string(row.code ? row.code : "") : held)
            << row.what;
        EXPECT_FALSE(Reload(m)) << row.what << ": taken once";
    }

    // The same text with other line ends is no change; a missing file gives nothing.
    folder_.Write("Counter.h", QN::platform::NormaliseLineEnds(folder_.Read("Counter.h")));
    EXPECT_FALSE(Reload(GetProject().modules.front()));
    std::filesystem::remove(HeaderPath());
    std::filesystem::remove(SourcePath());
    EXPECT_FALSE(Reload(GetProject().modules.front()));
}

TEST_F(ModuleFilesTest, ADamagedRegionKeepsTheHeldCodeAndSaysSo) {
    Module& m = Counter(true);
    m.headerUserCode = "\nint kept;";
    m.sourceUserCode = "\nint alsoKept;";
    ASSERT_TRUE(Save(m));
    folder_.Write("Counter.h", "// the region's markers were deleted\nint kept;\n");
    folder_.Write("Counter.cpp", "#pragma endregion\n");
    Touch(HeaderPath());
    Touch(SourcePath());

    std::vector<std::string> warnings;
    EXPECT_TRUE(Reload(m, &warnings));
    EXPECT_EQ(m.headerUserCode, "\nint kept;");
    EXPECT_EQ(m.sourceUserCode, "\nint alsoKept;");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_THAT(warnings[0], HasSubstr(HeaderPath()));
    EXPECT_THAT(warnings[1], HasSubstr(SourcePath()));
    // Reported once: the file's time is taken.
    warnings.clear();
    EXPECT_FALSE(Reload(m, &warnings));
    EXPECT_TRUE(warnings.empty());
    // The next save puts the held code back into a complete region.
    Save(m);
    EXPECT_THAT(folder_.Read("Counter.h"), HasSubstr("#pragma region ORN User Code\r\nint kept;"));
}

// A return to the designer weighs three copies of a file's code: the module's (maybe typed
// since), the one last read, and the file's. Nothing typed in the designer is taken away: the
// file's code comes in on its own only where the module's is still the one last read, and a file
// that names another module in its banner (cp K2.h K1.h) is never taken on its own.
TEST_F(ModuleFilesTest, ReloadWeighsTheDesignersTheLastReadAndTheFilesCode) {
    enum class Then { Kept, Taken, Asked };
    struct Row {
        const char* what;
        const char* typed;      // the module's code typed after the open; nullptr: none
        const char* fileCode;   // the file's region afterwards; nullptr: as read
        bool generatedChanged;  // another designer's save changed the generated part
        const char* banner;     // the module the file's banner names afterwards
        Then then;
        // A module whose generated stubs stand in its header's region (its functions inline),
        // saved in this session and not read back since: the region the file holds is its code
        // and the stubs.
        bool savedNotRead = false;
    };
    const Row rows[] = {
        {"another save changed only the generated part, code typed", "int typed_in_designer_ = 1;",
         nullptr, true, "Counter", Then::Kept},
        {"another save changed only the generated part", nullptr, nullptr, true, "Counter",
         Then::Kept},
        {"the file's code changed", nullptr, "int outside;", false, "Counter", Then::Taken},
        {"both changed", "int typed;", "int outside;", false, "Counter", Then::Asked},
        {"both changed to the same code", "int same;", "int same;", true, "Counter", Then::Kept},
        {"another module's file copied over it", nullptr, "int k2;", true, "K2", Then::Asked},
        {"saved with stubs, code typed, another save changed only the generated part", "int typed;",
         nullptr, true, "Counter", Then::Kept, true},
        {"saved with stubs, another save changed only the generated part", nullptr, nullptr, true,
         "Counter", Then::Kept, true},
        {"saved with stubs, the file's code changed", nullptr, "int outside;", false, "Counter",
         Then::Taken, true},
        {"saved with stubs, both changed", "int typed;", "int outside;", false, "Counter",
         Then::Asked, true},
    };
    for (const Row& row : rows) {
        GetProject().modules.clear();
        known_ = {};
        Module& m = Counter(row.savedNotRead);
        m.headerUserCode = "\nint opened;";
        ASSERT_TRUE(Save(m));
        std::vector<std::string> warnings;
        if (!row.savedNotRead)
            m.TakeUserCode(GetProject().directory, warnings, &known_);  // the project opened
        if (row.typed) m.headerUserCode = std::string("\n") + row.typed;
        const std::string designers = m.headerUserCode;

        std::string header = folder_.Read("Counter.h");
        if (row.fileCode) {
            const std::size_t begin = header.find("User Code\r\n") + 11;
            header.replace(begin, header.rfind("#pragma endregion") - begin,
                           std::string(row.fileCode) + "\r\n");
        }
        if (row.generatedChanged) header.insert(header.find("#ifndef"), "// another day\r\n");
        header.replace(header.find("// Module: Counter"), 18,
                       std::string("// Module: ") + row.banner);
        folder_.Write("Counter.h", header);

        std::vector<OutsideCode> asked;
        EXPECT_EQ(m.ReloadUserCode(GetProject().directory, known_, &warnings, &asked),
                  row.then == Then::Taken)
            << row.what;
        EXPECT_EQ(m.headerUserCode,
                  row.then == Then::Taken ? "\n" + std::string(row.fileCode) : designers)
            << row.what;
        ASSERT_EQ(asked.size(), row.then == Then::Asked ? 1u : 0u) << row.what;
        if (!asked.empty()) {
            EXPECT_EQ(asked[0].path, HeaderPath()) << row.what;
            EXPECT_TRUE(asked[0].header) << row.what;
            EXPECT_EQ(asked[0].code, "\n" + std::string(row.fileCode)) << row.what;
            EXPECT_EQ(asked[0].namedModule, std::string(row.banner) == "Counter" ? "" : row.banner)
                << row.what;
        }
        // A file asked about is neither taken nor remembered: asked again at the next look
        // until the user answers; the others are done with.
        asked.clear();
        EXPECT_FALSE(m.ReloadUserCode(GetProject().directory, known_, &warnings, &asked))
            << row.what;
        EXPECT_EQ(asked.size(), row.then == Then::Asked ? 1u : 0u) << row.what;
        EXPECT_TRUE(warnings.empty()) << row.what;
    }
}

TEST_F(ModuleFilesTest, OldMarkersAreReadAndTheNextFileCarriesTheNewOnes) {
    Module& m = Counter(true);
    folder_.Write("Counter.cpp", "// old\r\n//<ORN_user>\r\nint legacy;\r\n//</ORN_user>\r\n");
    Touch(SourcePath());
    EXPECT_TRUE(Reload(m));
    EXPECT_EQ(m.sourceUserCode, "\nint legacy;");
    Save(m);
    EXPECT_THAT(folder_.Read("Counter.cpp"),
                HasSubstr("#pragma region ORN User Code\r\nint legacy;\r\n#pragma endregion"));
}

// What opening a project or a module takes from each generated file, whatever its time.
TEST_F(ModuleFilesTest, TakingUserCodeOnOpenKeepsTheHeldCodeUnlessTheFileGivesARegion) {
    struct Case {
        const char* what;
        const char* header;  // nullptr: no file; "/": a folder where the file would be
        const char* code;    // the header's user code afterwards
        bool warned;
        bool timeTaken;
    };
    const Case cases[] = {
        {"no file yet", nullptr, "\nint held;", false, false},
        {"a complete region", "#pragma region ORN User Code\nint taken;\n#pragma endregion\n",
         "\nint taken;", false, true},
        {"a damaged region", "int loose;\n", "\nint held;", true, false},
        {"a path that cannot be read", "/", "\nint held;", true, false},
        {"another module's file in its place",
         "// Module: K2\n#pragma region ORN User Code\nint k2;\n#pragma endregion\n", "\nint k2;",
         true, true},
    };
    Module& m = Counter(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QN::testing::TempFolder folder;
        if (c.header && std::string(c.header) == "/") {
            std::filesystem::create_directory(folder / "Counter.h");
        } else if (c.header) {
            folder.Write("Counter.h", c.header);
        }
        m.headerUserCode = "\nint held;";
        m.headerTime = 0;
        std::vector<std::string> warnings;
        m.TakeUserCode(folder.Path() + "/", warnings);
        EXPECT_EQ(m.headerUserCode, c.code);
        EXPECT_EQ(!warnings.empty(), c.warned);
        if (c.warned) {
            EXPECT_THAT(warnings.front(), HasSubstr(folder / "Counter.h"));
        }
        EXPECT_EQ(m.headerTime != 0, c.timeTaken);
    }
}

}  // namespace
