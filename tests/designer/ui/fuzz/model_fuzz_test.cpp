#include <cstdint>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "model_fuzz.h"
#include "support/temp_folder.h"

namespace QN::Editor::fuzz {
namespace {

struct Seed {
    std::uint32_t seed;
    int steps;
    const char* found;  // what the seed once found; "" for a plain run
};

void PrintTo(const Seed& row, std::ostream* out) { *out << "seed" << row.seed; }

// Each seed that found a fault stays here with what it found.
const Seed kSeeds[] = {
    {1, 600, ""},
    {2, 600, "a copied instance kept the original's pins with no wire on them"},
    {3, 600, "a copied instance kept the original's pins with no wire on them"},
    {4, 600, "a copied instance kept the original's pins with no wire on them"},
    {27, 600, "an undo in the holding module brought back pins the drawing no longer gives"},
    {39, 600, "an undo in the holding module after a package import brought back stale pins"},
    {80, 600, "an undone port event type stayed on the holder's net, unmarked"},
    {83, 600, "an undone port data type stayed on the holder's net, unmarked"},
    {7, 600, "an undone port rename renamed back a word of the code it never made"},
};

std::string Report(const FuzzResult& result) {
    std::string text = result.failure + "\nsteps:\n";
    for (const std::string& step : result.steps) text += "  " + step + "\n";
    return text;
}

class ModelFuzz : public ::testing::TestWithParam<Seed> {};

TEST_P(ModelFuzz, EveryStepKeepsTheModelWhole) {
    const QN::testing::TempFolder folder;
    const FuzzResult result = RunModelFuzz(GetParam().seed, GetParam().steps, folder.Path());
    EXPECT_TRUE(result.ok) << (*GetParam().found
                                   ? std::string("once found: ") + GetParam().found + "\n"
                                   : "")
                           << Report(result);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ModelFuzz, ::testing::ValuesIn(kSeeds));

// Long runs (scripts/model_fuzz): ORN_MODEL_FUZZ_SEEDS="first-last", ORN_MODEL_FUZZ_STEPS.
TEST(ModelFuzzRange, SeedsOfTheEnvironment) {
    const char* range = std::getenv("ORN_MODEL_FUZZ_SEEDS");
    if (range == nullptr || *range == '\0') GTEST_SKIP() << "no ORN_MODEL_FUZZ_SEEDS";
    const std::string text = range;
    const std::size_t dash = text.find('-');
    const std::uint32_t first = std::uint32_t(std::stoul(text.substr(0, dash)));
    const std::uint32_t last =
        dash == std::string::npos ? first : std::uint32_t(std::stoul(text.substr(dash + 1)));
    const char* steps = std::getenv("ORN_MODEL_FUZZ_STEPS");
    const int count = steps != nullptr && *steps != '\0' ? std::atoi(steps) : 2000;
    for (std::uint32_t seed = first; seed <= last; ++seed) {
        const QN::testing::TempFolder folder;
        const FuzzResult result = RunModelFuzz(seed, count, folder.Path());
        EXPECT_TRUE(result.ok) << Report(result);
    }
}

}  // namespace
}  // namespace QN::Editor::fuzz
