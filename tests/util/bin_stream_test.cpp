#include "util/bin_stream.h"

#include "platform/file_read.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace QN::util;
using namespace std::string_literals;

namespace {

// Little-endian bytes of a u32, for building files by hand.
std::string U32(std::uint32_t v) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    return bytes;
}

std::string S(const std::string& s) { return U32(static_cast<std::uint32_t>(s.size())) + s; }

// A reader of a file, opened through the platform layer as the designer opens the user's files.
struct OpenFile {
    explicit OpenFile(const std::string& path) : input(path) {}
    QN::platform::FileInput input;
};
class FileBinReader : private OpenFile, public BinReader {
public:
    explicit FileBinReader(const std::string& path) : OpenFile(path), BinReader(input) {}
};

const std::string kHeader207 = "\x10\x20\xCE\xFA\xCF\x00\x00\x00"s;

class BinStream : public ::testing::Test {
protected:
    QN::testing::TempFolder dir;
    std::string file = dir / "f.bin";

    // A reader on a file holding the header of version 207 followed by body.
    std::string WithHeader(const std::string& body) {
        return dir.Write("in.bin", kHeader207 + body);
    }
};

}  // namespace

TEST_F(BinStream, WritesEveryValueKindInItsEncoding) {
    {
        BinWriter w(file, 207);
        ASSERT_TRUE(w.good());
        EXPECT_EQ(w.version, 207u);
        w << std::uint32_t{0xA1B2C3D4} << std::int32_t{-2} << ""s
          << "a\0b"s << true << false << std::uint64_t{0x0123456789ABCDEF} << 1.5
          << Point<int>(1, -1) << Rect<int>(1, 2, 3, 4) << std::vector<std::string>{"x", "y"}
          << Polyline<int>{{5, 6}} << std::set<std::string>{"b", "a", "B", "\xE9", "z"}
          << std::map<std::string, std::string>{{"k2", "v2"}, {"k1", "v1"}} << "QNTRACE";
        EXPECT_TRUE(w.Close());
    }
    const std::string expected =
        kHeader207 + "\xD4\xC3\xB2\xA1"s + "\xFE\xFF\xFF\xFF"s + U32(0) + S("a\0b"s) + "\x01\x00"s +
        "\xEF\xCD\xAB\x89\x67\x45\x23\x01"s + "\x00\x00\x00\x00\x00\x00\xF8\x3F"s + U32(1) +
        U32(-1) + U32(1) + U32(2) + U32(3) + U32(4) + U32(2) + S("x") + S("y") + U32(1) + U32(5) +
        U32(6) + U32(5) + S("B") + S("a") + S("b") + S("z") + S("\xE9") + U32(2) + S("k1") +
        S("v1") + S("k2") + S("v2") + S("QNTRACE");
    EXPECT_EQ(dir.Read("f.bin"), expected);
}

TEST_F(BinStream, ValuesRoundTrip) {
    const std::vector<std::string> names{"", "a\0b"s, "\xC3\xA4"};
    const std::map<std::string, std::string> portMap{{"in1", "w1"}, {"out", ""}};
    {
        BinWriter w(file, 200);
        w << std::uint32_t{7} << std::int32_t{-7} << 0.25 << true << std::uint64_t{~0ull} << names
          << Rect<int>(-1, -2, 3, 4) << portMap << std::vector<std::vector<std::string>>{{"n"}, {}}
          << Polyline<int>{{1, 2}, {-3, 4}};
    }
    FileBinReader r(file);
    std::uint32_t u = 0;
    std::int32_t i = 0;
    double d = 0;
    bool b = false;
    std::uint64_t t = 0;
    std::vector<std::string> readNames{"old"};
    Rect<int> rect;
    std::map<std::string, std::string> readMap{{"old", "x"}};
    std::vector<std::vector<std::string>> nested;
    Polyline<int> points{{9, 9}};
    r >> u >> i >> d >> b >> t >> readNames >> rect >> readMap >> nested >> points;
    ASSERT_TRUE(r.good());
    EXPECT_EQ(r.version, 200u);
    EXPECT_EQ(u, 7u);
    EXPECT_EQ(i, -7);
    EXPECT_EQ(d, 0.25);
    EXPECT_TRUE(b);
    EXPECT_EQ(t, ~0ull);
    EXPECT_EQ(readNames, names);
    EXPECT_EQ(rect, Rect<int>(-1, -2, 3, 4));
    EXPECT_EQ(readMap, portMap);
    EXPECT_EQ(nested, (std::vector<std::vector<std::string>>{{"n"}, {}}));
    EXPECT_EQ(points, (Polyline<int>{{1, 2}, {-3, 4}}));
}

TEST_F(BinStream, ReaderAcceptsThreeHeaderGenerations) {
    struct Row {
        std::string bytes;
        std::uint32_t version;
        bool good;
        std::uint32_t next;
    };
    const Row rows[] = {
        {U32(0xFACE2010) + U32(207) + U32(9), 207, true, 9},
        {U32(0x0000FACE) + U32(201) + U32(9), 201, true, 9},
        {U32(100) + U32(9), 100, true, 9},  // the version alone: the next value starts at byte 4
        {U32(0xFFFFFFFF) + U32(9), 0xFFFFFFFF, true, 9},
        {"", 0, false, 0},
        {"\x10\x20\xCE"s, 0, false, 0},
        {U32(0xFACE2010), 0, false, 0},
        {U32(0xFACE2010) + "\xCF\x00"s, 0, false, 0},
    };
    for (const auto& row : rows) {
        FileBinReader r(dir.Write("h.bin", row.bytes));
        std::uint32_t next = 0;
        r >> next;
        EXPECT_EQ(r.version, row.version) << ::testing::PrintToString(row.bytes);
        EXPECT_EQ(r.good(), row.good) << ::testing::PrintToString(row.bytes);
        EXPECT_EQ(next, row.next) << ::testing::PrintToString(row.bytes);
    }
}

TEST_F(BinStream, MissingFileSkipsReadsLeavingScalarsAndStringsButEmptyingContainers) {
    FileBinReader r(dir / "missing.bin");
    EXPECT_FALSE(r.good());
    EXPECT_EQ(r.version, 0u);
    std::int32_t i = 5;
    bool b = true;
    std::string s = "kept";
    std::vector<std::string> v{"gone"};
    std::set<std::string> set{"gone"};
    std::map<std::string, std::string> map{{"gone", ""}};
    r >> i >> b >> s >> v >> set >> map;
    EXPECT_EQ(i, 5);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "kept");
    EXPECT_TRUE(v.empty());
    EXPECT_TRUE(set.empty());
    EXPECT_TRUE(map.empty());
}

TEST_F(BinStream, WriterOnUncreatableFileFailsSilently) {
    BinWriter w(dir / "no/such/folder/f.bin", 207);
    EXPECT_FALSE(w.good());
    w << std::uint32_t{1} << "text" << std::vector<std::string>{"a"};
    EXPECT_FALSE(w.good());
    EXPECT_FALSE(w.Close());
    BinWriter empty("", 207);
    EXPECT_FALSE(empty.good());
}

// The reader stops at the first element it cannot read whole and adds neither it nor the rest:
// default elements for the rest would only cost memory, as a file cut short is refused anyway.
TEST_F(BinStream, ContainerCutShortStopsAtTheFirstElementThatFails) {
    // Three lists announced; the file ends within the third one's count. (Counts and lengths
    // beyond the bytes left are refused outright, so only elements of varying size can be cut.)
    const std::string body = U32(3) + U32(1) + S("s") + U32(0) + "\x01\x00"s;
    using Lists = std::vector<std::vector<std::string>>;
    {
        FileBinReader r(WithHeader(body));
        Lists v;
        r >> v;
        EXPECT_FALSE(r.good());
        EXPECT_EQ(v, (Lists{{"s"}, {}}));
    }
    {
        FileBinReader r(WithHeader(U32(2) + S("k") + U32(1) + S("v") + S("x") + "\x01"s));
        std::map<std::string, std::vector<std::string>> map;
        r >> map;
        EXPECT_FALSE(r.good());
        EXPECT_EQ(map, (std::map<std::string, std::vector<std::string>>{{"k", {"v"}}}));
    }
    // A failed stream stays failed: a later read, even of a value that fits, is skipped.
    {
        FileBinReader r(WithHeader(body));
        Lists v;
        std::string after = "kept";
        r >> v >> after;
        EXPECT_EQ(after, "kept");
    }
}

TEST_F(BinStream, ScalarCutShortKeepsItsValueAndStringLengthCutShortReadsEmpty) {
    {
        FileBinReader r(WithHeader("\x01\x02"s));
        std::int32_t i = 42;
        r >> i;
        EXPECT_FALSE(r.good());
        EXPECT_EQ(i, 42);
    }
    {
        FileBinReader r(WithHeader("\x01"s));
        std::string s = "old";
        r >> s;  // the stream was good when the length read failed
        EXPECT_EQ(s, "");
    }
}

TEST_F(BinStream, CountOrLengthBeyondTheBytesLeftIsALengthError) {
    // Each file announces more than it holds; none may allocate or loop for the announced size.
    const std::string bodies[] = {
        S("Counter").substr(0, 4 + 3),  // a 7-byte string cut after 3 bytes
        U32(0xFFFFFFFF),                // a string of 4 GiB
        U32(0xFFFFFFFF) + S("a"),       // billions of elements
    };
    for (const auto& body : bodies) {
        std::string s;
        std::vector<std::string> v;
        std::set<std::string> set;
        std::map<std::string, std::string> map;
        EXPECT_THROW(FileBinReader(WithHeader(body)) >> s, std::length_error);
        EXPECT_THROW(FileBinReader(WithHeader(body)) >> v, std::length_error);
        EXPECT_THROW(FileBinReader(WithHeader(body)) >> set, std::length_error);
        EXPECT_THROW(FileBinReader(WithHeader(body)) >> map, std::length_error);
    }
    // Counts are checked against the fewest bytes an element occupies: eight bytes left hold two
    // strings or one point, not three strings or two points.
    {
        std::vector<std::string> strings;
        std::vector<Point<int>> points;
        std::map<std::string, std::string> map;
        EXPECT_THROW(FileBinReader(WithHeader(U32(3) + U32(0) + U32(0))) >> strings,
                     std::length_error);
        EXPECT_THROW(FileBinReader(WithHeader(U32(2) + U32(0) + U32(0))) >> points,
                     std::length_error);
        EXPECT_THROW(FileBinReader(WithHeader(U32(2) + U32(0) + U32(0))) >> map, std::length_error);
        FileBinReader r(WithHeader(U32(2) + U32(0) + U32(0)));
        r >> strings;
        EXPECT_TRUE(r.good());
        EXPECT_EQ(strings.size(), 2u);
    }
    // Exactly the bytes left is fine.
    std::string s;
    EXPECT_NO_THROW(FileBinReader(WithHeader(S("abc"))) >> s);
    EXPECT_EQ(s, "abc");
}

TEST_F(BinStream, DuplicatesInAFileCollapseKeepingTheFirstMapValue) {
    FileBinReader r(
        WithHeader(U32(2) + S("a") + S("a") + U32(2) + S("k") + S("first") + S("k") + S("second")));
    std::set<std::string> set;
    std::map<std::string, std::string> map;
    r >> set >> map;
    EXPECT_TRUE(r.good());
    EXPECT_EQ(set, (std::set<std::string>{"a"}));
    EXPECT_EQ(map, (std::map<std::string, std::string>{{"k", "first"}}));
}

TEST_F(BinStream, AnyNonZeroBoolByteReadsTrueAndIsWrittenAsOne) {
    bool b = false;
    FileBinReader(WithHeader("\x02"s)) >> b;
    ASSERT_TRUE(b);
    { BinWriter(file, 207) << b; }
    EXPECT_EQ(dir.Read("f.bin"), kHeader207 + "\x01"s);
}

// Bytes in memory read exactly as a file of the same content: header, values, the stop at the
// end and the bound on counts.
TEST_F(BinStream, MemoryReaderReadsAsAFileOfTheSameBytes) {
    const std::string contents[] = {
        kHeader207 + U32(7) + S("abc") + U32(2) + S("x") + S("y"),
        U32(100) + U32(7),                              // the version alone
        kHeader207 + U32(7) + S("abc"),                 // ends before the list
        kHeader207 + U32(7) + "\x05"s,                  // ends within the string's length
        kHeader207 + U32(7) + U32(1000),                // a string longer than the bytes left
        kHeader207 + U32(7) + S("") + U32(3) + S("x"),  // a count beyond the bytes left
        "\x10\x20"s,                                    // a header cut short
        ""s,
    };
    struct Read {
        std::uint32_t version = 0;
        bool good = false;
        bool lengthError = false;
        std::uint32_t number = 0;
        std::string text = "unset";
        std::vector<std::string> list{"unset"};
        bool operator==(const Read&) const = default;
    };
    const auto readAll = [](BinReader& r) {
        Read read;
        read.version = r.version;
        try {
            r >> read.number >> read.text >> read.list;
        } catch (const std::length_error&) {
            read.lengthError = true;
        }
        read.good = r.good();
        return read;
    };
    for (const std::string& bytes : contents) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        FileBinReader fromFile(dir.Write("m.bin", bytes));
        BinReader fromMemory(InMemory{}, bytes);
        const Read expected = readAll(fromFile);
        const Read got = readAll(fromMemory);
        EXPECT_EQ(got.version, expected.version);
        EXPECT_EQ(got.good, expected.good);
        EXPECT_EQ(got.lengthError, expected.lengthError);
        EXPECT_EQ(got.number, expected.number);
        EXPECT_EQ(got.text, expected.text);
        EXPECT_EQ(got.list, expected.list);
    }
    BinReader whole(InMemory{}, kHeader207 + U32(7) + S("abc") + U32(2) + S("x") + S("y"));
    EXPECT_EQ(readAll(whole), (Read{207, true, false, 7, "abc", {"x", "y"}}));
}
