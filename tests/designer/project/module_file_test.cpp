/*
 * Tests the module file format: a written module has exact bytes, and loading gets it back. Older
 * versions and headers load only the fields they held. Damaged, duplicate, badly named, missing or
 * empty files load nothing, and the project stays as it was. Each test puts bytes in the StoreTest
 * folder, either through WriteModuleFile or as raw bytes built with Bytes, then reads them with
 * P().LoadModule, ReadModuleFile or ReadModuleBytes. OldModuleFile and DamagedModuleFiles build
 * inputs that several tests share.
 */
#include "designer/project/module_file.h"

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace QN::Designer {
namespace {

using ModuleFileTest = StoreTest;

// The smallest module file: "A" with no elements and every text empty.
TEST_F(ModuleFileTest, MinimalModuleIsByteExact) {
    Module m("A");
    m.uuid = kUuid;
    WriteModuleFile(Dir() + "A.ornmod", m);
    Bytes expected;
    expected.Header(207).Str("A").Str("");
    // Nine list counts, in the order OldModuleFile writes them: in, out and generic ports,
    // instances, wires, prints, handlers, functions and texts.
    for (int list = 0; list < 9; ++list) expected.U32(0);
    for (int i = 0; i < 6; ++i) expected.I32(0);  // bounds, symbol size
    expected.I32(0).I32(1).I32(1);                // reserved, page width and height
    expected.Bool(false).Bool(false).Str("").Bool(true).Str("").Str("").Str(kUuid).U64(0).U64(0);
    // The size fixes the encoding. An 8-byte header, a 4-byte length before each string and one
    // byte per bool give 8+5+4+36+24+12+3+12+40+16 = 160, with the 36-byte uuid taking 40.
    EXPECT_EQ(expected.str().size(), 160u);
    EXPECT_EQ(folder.Read("A.ornmod"), expected.str());
}

// Writing the loaded module again must give the same bytes, so no field is lost or changed on the
// way.
TEST_F(ModuleFileTest, EveryKindSurvivesWritingAndLoading) {
    const Module original = EveryKind();
    WriteModuleFile(Dir() + "Counter.ornmod", original);
    Module* loaded = P().LoadModule(Dir() + "Counter.ornmod");
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(P().modules.size(), 1u);

    WriteModuleFile(Dir() + "again.ornmod", *loaded);
    EXPECT_EQ(folder.Read("again.ornmod"), folder.Read("Counter.ornmod"));
    EXPECT_EQ(loaded->headerUserCode, "");  // user code lives in the generated files only
    EXPECT_EQ(loaded->wires[0].type, WireType::Connector);
    EXPECT_EQ(loaded->wires[1].name, "w2");
    EXPECT_EQ(loaded->handlers[1].name, "h2");
    EXPECT_EQ(loaded->functions[0].stackSize, 65536);
    EXPECT_EQ(loaded->texts[0].lines, (std::vector<std::string>{"line one", "", "line three"}));
    EXPECT_EQ(loaded->instances[0].reservedValue, -7);
}

// The file is called X.ornmod but holds the name Counter, and the load takes that name. The stored
// bounds 1,2,3,4 are ignored and worked out again from the elements.
TEST_F(ModuleFileTest, LoadRecomputesBoundsAndTakesTheNameFromInside) {
    Module m = EveryKind();
    const IRect bounds = m.bounds;
    m.bounds = IRect(1, 2, 3, 4);
    m.symbolSize = IPoint(9, 9);
    WriteModuleFile(Dir() + "X.ornmod", m);
    Module* loaded = P().LoadModule(Dir() + "X.ornmod");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name, "Counter");
    EXPECT_EQ(loaded->bounds, bounds);
}

// A module file as an older version wrote it: one port, one wire and one function, each with the
// fields that version had.
std::string OldModuleFile(std::uint32_t version, unsigned char functionTypeByte = 1) {
    Bytes b;
    b.Header(version).Str("M").Str("");
    b.U32(1).Str("in1").Str("int").I32(0).I32(16).Str("").Str("");
    if (version >= 102) b.Str("c");
    b.U32(0).U32(0).U32(0);  // out and generic ports, instances
    b.U32(1)
        .Str("w")
        .Str("int")
        .Str("")
        .I32(static_cast<int>(WireType::Wire))
        .U32(0)
        .U32(0)
        .I32(0)
        .I32(0);
    b.I32(0).I32(0).I32(0).I32(0).Str("");
    if (version >= 102) b.Str("s");
    b.U32(0).U32(0);  // prints, handlers
    b.U32(1).Str("f").I32(0).I32(0).Byte(functionTypeByte);
    if (version >= 203) b.I32(4096);
    b.U32(0);                                     // texts
    b.I32(0).I32(0).I32(0).I32(0).I32(0).I32(0);  // bounds, symbol size
    b.I32(0).I32(2).I32(2).Bool(false).Bool(false).Str("").Bool(true).Str("").Str("");
    if (version >= 200) b.Str(kUuid);
    if (version >= 201) b.U64(11).U64(22);
    return b.str();
}

TEST_F(ModuleFileTest, OlderVersionsLoadTheFieldsTheyHold) {
    struct Row {
        std::uint32_t version;
        bool conditions, uuid, times, stackSize;
    };
    // Versions that fall between two gates, such as 199 and 202, show that each gate starts at its
    // version and holds for every later one.
    const Row rows[] = {
        {101, false, false, false, false}, {102, true, false, false, false},
        {199, true, false, false, false},  {200, true, true, false, false},
        {201, true, true, true, false},    {202, true, true, true, false},
        {203, true, true, true, true},     {207, true, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        GetProject() = Project();
        folder.Write("M.ornmod", OldModuleFile(row.version));
        Module* m = P().LoadModule(Dir() + "M.ornmod");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->inPorts.at(0).signalCondition, row.conditions ? "c" : "");
        EXPECT_EQ(m->wires.at(0).signalCondition, row.conditions ? "s" : "");
        EXPECT_EQ(m->uuid == kUuid, row.uuid);
        // A file without a uuid still gets a 36-byte one at load, just not kUuid.
        EXPECT_EQ(m->uuid.size(), 36u);
        EXPECT_EQ(m->headerTime, row.times ? 11u : 0u);
        EXPECT_EQ(m->sourceTime, row.times ? 22u : 0u);
        EXPECT_EQ(m->functions.at(0).stackSize, row.stackSize ? 4096 : 0);
        EXPECT_EQ(m->pageWidth, 2);
    }
}

// The two older headers: the word 0x0000FACE before the version, or the version alone.
TEST_F(ModuleFileTest, OlderHeadersLoad) {
    // Dropping the 8-byte current header leaves the body, which starts at the name. The times 11
    // and 22 show that the fields after each older header were read in the right place.
    const std::string body = OldModuleFile(201).substr(8);
    folder.Write("a.ornmod", Bytes().U32(0x0000FACE).U32(201).Raw(body).str());
    ASSERT_NE(P().LoadModule(Dir() + "a.ornmod"), nullptr);
    EXPECT_EQ(P().modules[0].headerTime, 11u);

    GetProject() = Project();
    folder.Write("b.ornmod", Bytes().U32(201).Raw(body).str());
    ASSERT_NE(P().LoadModule(Dir() + "b.ornmod"), nullptr);
    EXPECT_EQ(P().modules[0].sourceTime, 22u);
}

// A function type byte of 5 loads as Fiber and is written back as 1.
TEST_F(ModuleFileTest, AnyNonZeroFunctionTypeIsAFiberWrittenAsOne) {
    folder.Write("M.ornmod", OldModuleFile(207, 5));
    Module* m = P().LoadModule(Dir() + "M.ornmod");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->functions.at(0).functionType, FunctionType::Fiber);
    m->uuid = kUuid;
    m->headerTime = 11;
    m->sourceTime = 22;
    // Bounds and symbol size are worked out at load, so they are set back to zero to match the
    // zeros that OldModuleFile wrote.
    m->bounds = IRect();
    m->symbolSize = IPoint();
    WriteModuleFile(Dir() + "again.ornmod", *m);
    EXPECT_EQ(folder.Read("again.ornmod"), OldModuleFile(207, 1));
}

// Other.ornmod also holds the name M, so it is refused by the name inside it, not by its file
// name. There is one warning for each refusal.
TEST_F(ModuleFileTest, ADuplicateNameIsRefusedAndTheProjectKept) {
    folder.Write("M.ornmod", OldModuleFile(207));
    folder.Write("Other.ornmod", OldModuleFile(207));  // holds M as well
    ASSERT_NE(P().LoadModule(Dir() + "M.ornmod"), nullptr);
    std::vector<std::string> warnings;
    EXPECT_EQ(P().LoadModule(Dir() + "M.ornmod", &warnings), nullptr);
    EXPECT_EQ(P().LoadModule(Dir() + "Other.ornmod", &warnings), nullptr);
    EXPECT_EQ(P().modules.size(), 1u);
    EXPECT_EQ(warnings.size(), 2u);
}

// A whole module file cut short at every byte, and two that announce more than they hold.
std::vector<std::pair<std::string, std::string>> DamagedModuleFiles(const std::string& full) {
    // Every prefix from empty up to one byte short.
    std::vector<std::pair<std::string, std::string>> damaged;
    for (std::size_t size = 0; size < full.size(); ++size)
        damaged.emplace_back("cut at " + std::to_string(size), full.substr(0, size));
    std::string hugeCount = full;
    // Offset 33 is the 8-byte header, the name Counter (4+7), then a 10-byte string with its
    // 4-byte length.
    hugeCount.replace(8 + 4 + 7 + 4 + 10, 4, "\xFF\xFF\xFF\xFF");  // the input-port count
    damaged.emplace_back("huge count", hugeCount);
    std::string hugeLength = full;
    // The length 4 is passed because the embedded NUL bytes would otherwise end the literal.
    hugeLength.replace(8, 4, "\x00\x00\x00\x40", 4);  // the name's length
    damaged.emplace_back("huge length", hugeLength);
    return damaged;
}

// A file cut short anywhere, or announcing more than it holds, is refused whole: never a module
// of default elements or NUL-padded names.
TEST_F(ModuleFileTest, DamagedFilesAreRefusedWithAWarning) {
    const Module m = EveryKind();
    WriteModuleFile(Dir() + "full.ornmod", m);
    for (const auto& [what, bytes] : DamagedModuleFiles(folder.Read("full.ornmod"))) {
        SCOPED_TRACE(what);
        folder.Write("bad.ornmod", bytes);
        std::vector<std::string> warnings;
        EXPECT_EQ(P().LoadModule(Dir() + "bad.ornmod", &warnings), nullptr);
        EXPECT_TRUE(P().modules.empty());
        ASSERT_EQ(warnings.size(), 1u);
        // The warning names the file that was refused.
        EXPECT_NE(warnings[0].find(Dir() + "bad.ornmod"), std::string::npos) << warnings[0];
    }
}

// The image in memory is the file's content: it reads back to the same bytes, user code aside
// (which lives in the generated files), and damage is refused as in a file.
TEST_F(ModuleFileTest, ImagesInMemoryReadAsFilesDo) {
    const Module m = EveryKind();
    const std::string image = ModuleFileBytes(m);
    WriteModuleFile(Dir() + "full.ornmod", m);
    EXPECT_EQ(folder.Read("full.ornmod"), image);
    std::string problem;
    const std::optional<Module> read = ReadModuleBytes(image, problem);
    ASSERT_TRUE(read.has_value()) << problem;
    EXPECT_EQ(ModuleFileBytes(*read), image);
    EXPECT_EQ(read->headerUserCode, "");

    // Both readers refuse each damaged image the same way: nothing, or a length error.
    enum class Outcome { Read, Refused, LengthError };
    // Sorts an attempt into three outcomes: a module read, a refusal with no value, or a
    // std::length_error thrown while reading.
    const auto outcome = [](auto attempt) {
        try {
            return attempt() ? Outcome::Read : Outcome::Refused;
        } catch (const std::length_error&) {
            return Outcome::LengthError;
        }
    };
    for (const auto& [what, bytes] : DamagedModuleFiles(image)) {
        SCOPED_TRACE(what);
        folder.Write("bad.ornmod", bytes);
        const Outcome fromFile =
            outcome([&] { return ReadModuleFile(Dir() + "bad.ornmod", problem).has_value(); });
        // Cleared so that the check on the problem text below sees only what the reader in memory
        // set.
        problem.clear();
        const Outcome fromMemory =
            outcome([&] { return ReadModuleBytes(bytes, problem).has_value(); });
        // A damaged image never reads, and both readers fail on it in the same way.
        EXPECT_NE(fromMemory, Outcome::Read);
        EXPECT_EQ(fromMemory, fromFile);
        if (fromMemory == Outcome::Refused) {
            EXPECT_EQ(problem, "The module image is truncated or damaged");
        }
    }
}

TEST_F(ModuleFileTest, NamesThatCannotBeFileNamesAreRefused) {
    // std::string("a\0b", 3) keeps the NUL inside the name. Each name is written to m.ornmod, and
    // it is the load that refuses it.
    for (const std::string& name :
         std::vector<std::string>{"", ".", "..", "a/b", "..\\x", "P::Q", std::string("a\0b", 3)}) {
        SCOPED_TRACE(name);
        Module m(name);
        WriteModuleFile(Dir() + "m.ornmod", m);
        std::vector<std::string> warnings;
        EXPECT_EQ(P().LoadModule(Dir() + "m.ornmod", &warnings), nullptr);
        EXPECT_TRUE(P().modules.empty());
        EXPECT_EQ(warnings.size(), 1u);
    }
}

TEST_F(ModuleFileTest, MissingOrEmptyFilesLoadNothing) {
    folder.Write("empty.ornmod", "");
    // Neither load passes a warnings vector, so only the null result and the empty project are
    // checked.
    EXPECT_EQ(P().LoadModule(Dir() + "missing.ornmod"), nullptr);
    EXPECT_EQ(P().LoadModule(Dir() + "empty.ornmod"), nullptr);
    EXPECT_TRUE(P().modules.empty());
}

TEST_F(ModuleFileTest, AFailedWriteThrowsAndKeepsTheOldFile) {
    folder.Write("A.ornmod", "old");
    Module m("A");
    // The target folder does not exist, so the write throws with the path and the reason, and the
    // existing A.ornmod keeps its bytes.
    EXPECT_EQ(FailureOf([&] { WriteModuleFile(Dir() + "no-such-folder/A.ornmod", m); }),
              "Failed to write " + Dir() + "no-such-folder/A.ornmod: No such file or directory");
    EXPECT_EQ(folder.Read("A.ornmod"), "old");
}

}  // namespace
}  // namespace QN::Designer
