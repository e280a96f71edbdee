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
    {"input ports", 0, util::MinEncodedSizeOf<InPort>(207)},
    {"instances", 3, util::MinEncodedSizeOf<Instance>(207)},
    {"wires", 4, util::MinEncodedSizeOf<Wire>(207)},
    {"handlers", 6, util::MinEncodedSizeOf<EHandler>(207)},
    {"functions", 7, util::MinEncodedSizeOf<Function>(207)},
    {"texts", 8, util::MinEncodedSizeOf<Text>(207)},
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
              util::MinEncodedSizeOf<PortBase>(207));
    EXPECT_GE(written([](util::BinWriter& o) { o << Instance(); }),
              util::MinEncodedSizeOf<Instance>(207));
    EXPECT_GE(written([](util::BinWriter& o) { o << Wire(); }), util::MinEncodedSizeOf<Wire>(207));
    EXPECT_GE(written([](util::BinWriter& o) { o << EHandler(); }),
              util::MinEncodedSizeOf<EHandler>(207));
    EXPECT_GE(written([](util::BinWriter& o) { o << Function(); }),
              util::MinEncodedSizeOf<Function>(207));
    EXPECT_GE(written([](util::BinWriter& o) { o << Text(); }), util::MinEncodedSizeOf<Text>(207));
}

// The smallest record of each list, as the file of each version the reader tells apart lays it
// out: all its strings and lists empty, and only the fields that version has (ports and wires
// got their signal condition in 102, functions their stack size in 203). A file holding thirty
// of them, and nothing to spare, is an honest file of that version and must load whole.
std::size_t SmallestRecord(int list, std::uint32_t version) {
    const std::size_t signalCondition = version >= 102 ? 4 : 0;
    switch (list) {
        case 0:
        case 1:
        case 2: return 4 + 4 + 8 + 4 + 4 + signalCondition;                   // a port
        case 3: return 4 + 4 + 4 + 8 + 4 + 4 + 1 + 4;                         // an instance
        case 4: return 4 + 4 + 4 + 4 + 4 + 4 + 8 + 16 + 4 + signalCondition;  // a wire
        case 5:
        case 6: return 4 + 8 + 4 + 4;                         // a handler
        case 7: return 4 + 8 + 1 + (version >= 203 ? 4 : 0);  // a function
        default: return 4 + 8 + 4;                            // a text
    }
}

std::string OldModuleFile(std::uint32_t version, int list, std::uint32_t count) {
    Bytes b;
    b.Header(version).Str("A").Str("");
    for (int i = 0; i < 9; ++i) {
        b.U32(i == list ? count : 0);
        if (i == list) b.Raw(std::string(count * SmallestRecord(list, version), '\0'));
    }
    b.Raw(std::string(16 + 8 + 12, '\0'))
        .Bool(false)
        .Bool(false)
        .Str("")
        .Bool(true)
        .Str("")
        .Str("");
    if (version >= 200) b.Str(kUuid);
    if (version >= 201) b.U64(0).U64(0);
    return b.str();
}

TEST_F(StoreTest, EveryVersionsSmallestRecordsLoad) {
    const char* const lists[] = {"input ports", "output ports", "generic ports",
                                 "instances",   "wires",        "prints",
                                 "handlers",    "functions",    "texts"};
    for (const std::uint32_t version : {100u, 101u, 102u, 200u, 201u, 202u, 203u, 207u}) {
        for (int list = 0; list < 9; ++list) {
            SCOPED_TRACE(std::string(lists[list]) + " of version " + std::to_string(version));
            const std::string file = folder.Write("A.ornmod", OldModuleFile(version, list, 30));
            GetProject() = Project();
            std::vector<std::string> warnings;
            const Module* m = P().LoadModule(file, &warnings);
            ASSERT_NE(m, nullptr) << (warnings.empty() ? "" : warnings.front());
            const std::size_t counts[] = {
                m->inPorts.size(),   m->outPorts.size(),  m->gPorts.size(),
                m->instances.size(), m->wires.size(),     m->prints.size(),
                m->handlers.size(),  m->functions.size(), m->texts.size()};
            EXPECT_EQ(counts[list], 30u);
            // One record more than the file holds is still refused.
            std::string longer = OldModuleFile(version, list, 30);
            longer[8 + 5 + 4 + 4 * list] = 31;
            folder.Write("A.ornmod", longer);
            GetProject() = Project();
            EXPECT_EQ(P().LoadModule(file), nullptr);
        }
    }
}

}  // namespace
}  // namespace QN::Designer
