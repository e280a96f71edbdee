#pragma once

// The fresh names that renamed copies take in a run of copies into one module, such as the
// editor's copy of a selection. Each copy takes the smallest free prefix + N from 1 of its name
// space; a search of the module from 1 for each copy would cost the run a time quadratic in its
// length.

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "designer/model/shapes.h"

namespace QN::Designer {

class Module;

// A name space's taken names are gathered from the module once, when first asked, and each
// prefix's search goes on from where it last stopped: a run only adds names, so what was taken
// stays taken. Valid while the module only gains copies made through it.
class CopyNames {
public:
    explicit CopyNames(const Module& module) : module_(module) {}

    // prefix + N for the smallest N from 1 that no element of kind's name space bears; the
    // name counts as taken from now on.
    std::string Free(ShapeKind kind, const std::string& prefix);
    // A copy kept its name: a name space gathered already learns it.
    void Keep(ShapeKind kind, const std::string& name);

private:
    struct Space {
        bool gathered = false;
        std::unordered_set<std::string> taken;
        std::unordered_map<std::string, unsigned long long> next;
    };
    Space& Gathered(ShapeKind kind);

    const Module& module_;
    // Ports of all three kinds share one name space, and so do handlers and functions (both
    // become member functions).
    Space ports_, members_, wires_, instances_;
};

}  // namespace QN::Designer
