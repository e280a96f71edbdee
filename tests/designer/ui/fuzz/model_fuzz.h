#pragma once

// A seeded random walk through every kind of edit of a project, made through the same commit
// points the window uses (the module editor's core, the property page's validation inside a
// change scope, the tree's delete, undo and redo, save and open), with the model's invariants
// checked after every step. The run stops at the first broken invariant and says which step of
// which seed broke it, with the steps that led there.

#include <cstdint>
#include <string>
#include <vector>

namespace QN::Editor::fuzz {

struct FuzzResult {
    bool ok = true;
    std::string failure;             // the broken invariant, the step and the seed
    std::vector<std::string> steps;  // every step taken, in order
};

// Runs steps random edits from seed in folder (an empty folder of the caller's, where the
// project is saved and opened). The project singleton is left fresh.
FuzzResult RunModelFuzz(std::uint32_t seed, int steps, const std::string& folder);

}  // namespace QN::Editor::fuzz
