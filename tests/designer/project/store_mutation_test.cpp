#include <gtest/gtest.h>

#include <random>

#include "designer/model/orn_designer_common.h"
#include "designer/project/module_file.h"
#include "designer/project/name_rules.h"
#include "store_fixture.h"
#include "util/registry.h"

namespace QN::Designer {
namespace {

// Seeded random damage to valid project, module and package files: every open must end in a
// project or a QN::Exception, never a crash, a hang, a huge allocation or another exception.
// The sanitizer build runs it too.
TEST_F(StoreTest, RandomlyDamagedFilesOpenOrFailCleanly) {
    ASSERT_TRUE(util::WriteRegistryValue(GetSettingsKey() + "PackageDir", Dir() + "pkgs", true));
    Module a = EveryKind();
    a.name = "A";
    WriteModuleFile(Dir() + "A.ornmod", a);
    WriteModuleFile(Dir() + "B.ornmod", Module("B"));
    const std::string project = Bytes()
                                    .Header(207)
                                    .Strs({"A", "B"})
                                    .Strs({"util/util.orn"})
                                    .Str(kUuid)
                                    .Raw(std::string(80, '\0'))
                                    .str();
    folder.Write("pkgs/util/util.orn", Bytes().Header(207).Strs({"Counter"}).str());
    WriteModuleFile(Dir() + "pkgs/util/Counter.ornmod", EveryKind());
    folder.Write("demo.orn", project);
    const std::vector<std::string> files = {"demo.orn", "A.ornmod", "pkgs/util/util.orn",
                                            "pkgs/util/Counter.ornmod"};

    std::mt19937 random(20261214);
    auto pick = [&random](std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    int opened = 0;
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        const std::string& file = files[pick(files.size())];
        const std::string original = folder.Read(file);
        std::string damaged = original;
        for (std::size_t edits = 1 + pick(3); edits > 0; --edits) {
            const std::size_t at = pick(damaged.size() + 1);
            switch (pick(4)) {
                case 0:  // one byte changed
                    if (at < damaged.size()) damaged[at] = static_cast<char>(pick(256));
                    break;
                case 1:  // a count or length made huge or negative
                    damaged.replace(at, 4, pick(2) ? "\xFF\xFF\xFF\xFF" : "\x00\x00\x00\x80");
                    break;
                case 2:  // cut short
                    damaged.resize(at);
                    break;
                default:  // bytes inserted
                    damaged.insert(at, std::string(1 + pick(8), static_cast<char>(pick(256))));
            }
        }
        folder.Write(file, damaged);
        GetProject() = Project();
        try {
            P().Open(Dir() + "demo.orn");
            ++opened;
            for (const Module& m : P().modules)
                EXPECT_TRUE(IsPackageModule(m.name) || IsModuleFileName(m.name)) << m.name;
        } catch (const QN::Exception&) {
            ++refused;
        }
        folder.Write(file, original);
    }
    EXPECT_EQ(opened + refused, 300);
}

}  // namespace
}  // namespace QN::Designer
