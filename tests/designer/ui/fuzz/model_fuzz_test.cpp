/*
 * Runs the model fuzz walk as a parameterised gtest: each listed seed is its own case in a fresh
 * temporary folder. A failure prints what that seed once found, then the broken invariant and
 * every step taken. A second test walks a seed range read from the environment and is skipped when
 * the range variable is unset or empty.
 */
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
    // Number of random edits the walk makes for this seed.
    int steps;
    const char* found;  // what the seed once found; "" for a plain run
};

// Shows a row as "seed" and its number wherever gtest prints the parameter, rather than its raw
// bytes.
void PrintTo(const Seed& row, std::ostream* out) { *out << "seed" << row.seed; }

// Each seed that found a fault stays here with what it found.
const Seed kSeeds[] = {
    {1, 600, "a module opened while the project listed it unread: no save succeeded after"},
    {2, 600, "a copied instance kept the original's pins with no wire on them"},
    {3, 600, "a copied instance kept the original's pins with no wire on them"},
    {4, 600, "a copied instance kept the original's pins with no wire on them"},
    {27, 600, "an undo in the holding module brought back pins the drawing no longer gives"},
    {39, 600, "an undo in the holding module after a package import brought back stale pins"},
    {80, 600, "an undone port event type stayed on the holder's net, unmarked"},
    {83, 600, "an undone port data type stayed on the holder's net, unmarked"},
    {7, 600, "an undone port rename renamed back a word of the code it never made"},
    {74, 600,
     "a connector's type edited where the page shows it read-only; the next click undid it"},
    {90, 600,
     "a connector's type edited where the page shows it read-only; the next click undid it"},
    {56, 600, "a type emptied on a pin's net, which the next click filled again, unmarked"},
    {8, 600, "a copied port left its net half-derived for the next click to change"},
    {58, 600, "a net renamed onto another left pins that the next click changed"},
    {5, 600, "a module's removal left its holders' pins for the next click to change"},
    {35, 600, "a module's removal left the type its pin gave a holder's net"},
    {257, 600, "a port's removal left the type its pin gave a holder's net"},
    {24, 600, "a port's new type reached the holder's net only at the next click"},
    {9, 600, "a package module gone on re-import left its holders' pins and nets"},
    {17, 600, "a loop of instances closed while a module was unread, which only the open finds"},
};

// The failure text, then each step on its own line, indented by two spaces.
std::string Report(const FuzzResult& result) {
    std::string text = result.failure + "\nsteps:\n";
    for (const std::string& step : result.steps) text += "  " + step + "\n";
    return text;
}

class ModelFuzz : public ::testing::TestWithParam<Seed> {};

TEST_P(ModelFuzz, EveryStepKeepsTheModelWhole) {
    const QN::testing::TempFolder folder;
    const FuzzResult result = RunModelFuzz(GetParam().seed, GetParam().steps, folder.Path());
    // An empty found string fails this check on its first character, so a plain run prints no
    // "once found" line.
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
    // With "3-7", first is 3 and last is 7; with "5" there is no dash, substr takes the whole text
    // and last equals first. stoul throws on text that does not start with a number.
    const std::uint32_t first = std::uint32_t(std::stoul(text.substr(0, dash)));
    const std::uint32_t last =
        dash == std::string::npos ? first : std::uint32_t(std::stoul(text.substr(dash + 1)));
    const char* steps = std::getenv("ORN_MODEL_FUZZ_STEPS");
    // Without a usable step count, each seed runs 2000 steps.
    const int count = steps != nullptr && *steps != '\0' ? std::atoi(steps) : 2000;
    // When last is below first, no seed runs.
    for (std::uint32_t seed = first; seed <= last; ++seed) {
        // Each seed gets its own empty folder, removed at the end of its pass, so no seed opens
        // another's saved project.
        const QN::testing::TempFolder folder;
        const FuzzResult result = RunModelFuzz(seed, count, folder.Path());
        // EXPECT rather than ASSERT, so the remaining seeds still run after a failure.
        EXPECT_TRUE(result.ok) << Report(result);
    }
}

}  // namespace
}  // namespace QN::Editor::fuzz
