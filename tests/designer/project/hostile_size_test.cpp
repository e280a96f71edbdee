#include <gtest/gtest.h>

#include <fstream>
#include <malloc.h>
#include <string>
#include <type_traits>

#include "designer/project/module_file.h"
#include "store_fixture.h"

namespace QN::Designer {
namespace {

// The process's peak resident size in KiB, and a reset of that peak to the present size, so that
// a test sees how far one operation pushes it. Under the sanitizers freed memory stays resident
// for a while, so there the figure is closer to all that was allocated than to the peak.
long PeakResidentKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

bool ResetPeakResident() {
    ::malloc_trim(0);  // so that memory freed by an earlier step is not silently reused
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

constexpr std::size_t kFileSize = 1 << 20;

// A module file of kFileSize bytes: the lists before the hostile one are empty, the hostile list
// announces count elements, and zero bytes fill the rest (zero bytes read as empty elements, the
// cheapest content a list can claim).
std::string HostileModuleFile(int hostileList, std::uint32_t count) {
    Bytes b;
    b.Header(207).Str("A").Str("");
    for (int list = 0; list < hostileList; ++list) b.U32(0);
    b.U32(count);
    std::string bytes = b.str();
    bytes.resize(kFileSize, '\0');
    return bytes;
}

struct HostileCase {
    const char* list;
    int index;          // position among the module's nine lists
    std::size_t floor;  // fewest bytes one element occupies
};

const HostileCase kHostileCases[] = {
    {"input ports", 0, MinEncodedSize(std::type_identity<InPort>{})},
    {"instances", 3, MinEncodedSize(std::type_identity<Instance>{})},
    {"wires", 4, MinEncodedSize(std::type_identity<Wire>{})},
    {"handlers", 6, MinEncodedSize(std::type_identity<EHandler>{})},
    {"functions", 7, MinEncodedSize(std::type_identity<Function>{})},
    {"texts", 8, MinEncodedSize(std::type_identity<Text>{})},
};

// A list that claims the whole rest of the file, or as many elements as the rest could hold at
// their smallest, is refused without the reader building a list many times the file's size: the
// first is refused at its count, the second stops at the first element the file cannot hold.
// The bound is generous (the unchecked reader took 340 MB for this 1 MB file).
TEST_F(StoreTest, HostileCountsAreRefusedWithinASmallMultipleOfTheFileSize) {
    if (!ResetPeakResident() || PeakResidentKib() < 0) GTEST_SKIP() << "no peak-size figures";
    const long boundKib = 64 * 1024;
    for (const HostileCase& c : kHostileCases) {
        const std::size_t left = kFileSize - (8 + 5 + 4 + 4 * (c.index + 1));
        for (std::uint32_t count :
             {static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(left / c.floor)}) {
            SCOPED_TRACE(std::string(c.list) + ", " + std::to_string(count) + " elements");
            const std::string file = folder.Write("A.ornmod", HostileModuleFile(c.index, count));
            GetProject() = Project();
            ASSERT_TRUE(ResetPeakResident());
            const long before = PeakResidentKib();
            std::vector<std::string> warnings;
            EXPECT_EQ(P().LoadModule(file, &warnings), nullptr);
            const long grown = PeakResidentKib() - before;
            EXPECT_TRUE(P().modules.empty());
            EXPECT_EQ(warnings.size(), 1u);
            EXPECT_LT(grown, boundKib);
        }
    }
}

// Each declared floor must hold for what the writer really writes: a floor above a record's true
// size would refuse honest files. A default element is the smallest record of its kind.
TEST(MinEncodedSize, NoRecordIsSmallerThanItsDeclaredFloor) {
    QN::testing::TempFolder folder;
    const std::string file = folder / "record.bin";
    auto written = [&](auto write) {
        {
            util::BinWriter out(file, 207);
            write(out);
        }
        return folder.Read("record.bin").size() - 8;
    };
    EXPECT_GE(written([](util::BinWriter& o) { o << PortBase(); }),
              MinEncodedSize(std::type_identity<PortBase>{}));
    EXPECT_GE(written([](util::BinWriter& o) { o << Instance(); }),
              MinEncodedSize(std::type_identity<Instance>{}));
    EXPECT_GE(written([](util::BinWriter& o) { o << Wire(); }),
              MinEncodedSize(std::type_identity<Wire>{}));
    EXPECT_GE(written([](util::BinWriter& o) { o << EHandler(); }),
              MinEncodedSize(std::type_identity<EHandler>{}));
    EXPECT_GE(written([](util::BinWriter& o) { o << Function(); }),
              MinEncodedSize(std::type_identity<Function>{}));
    EXPECT_GE(written([](util::BinWriter& o) { o << Text(); }),
              MinEncodedSize(std::type_identity<Text>{}));
}

}  // namespace
}  // namespace QN::Designer
