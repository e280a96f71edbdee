/*
 * Finds a loop of instances by a depth-first search over a map from each module's name to the
 * names of the modules it holds instances of. ModuleHoldingItself builds the map and starts Leads
 * from each module not yet explored. Leads grows a chain path and shares a done set of modules
 * that reach no loop, so each module is walked at most once.
 */
#include "held_itself.h"

#include <algorithm>
#include <map>
#include <set>

#include "designer/project/orn_project.h"

namespace QN::Editor::fuzz {

namespace {

using Holds = std::map<std::string, std::set<std::string>>;

// Depth first from the chain's last module; true when it leads back into the chain.
bool Leads(const Holds& holds, std::vector<std::string>& chain, std::set<std::string>& done) {
    const auto held = holds.find(chain.back());
    if (held == holds.end()) return false;
    for (const std::string& next : held->second) {
        if (std::find(chain.begin(), chain.end(), next) != chain.end()) {
            // With chain a,b,c where c holds b, the a is dropped and b appended, giving b,c,b,
            // which starts and ends at the same module.
            chain.erase(chain.begin(), std::find(chain.begin(), chain.end(), next));
            chain.push_back(next);
            return true;
        }
        if (done.count(next) != 0) continue;
        chain.push_back(next);
        if (Leads(holds, chain, done)) return true;
        chain.pop_back();
    }
    // Everything reachable from here was walked without finding a loop, so later walks skip this
    // module.
    done.insert(chain.back());
    return false;
}

}  // namespace

std::vector<std::string> ModuleHoldingItself(const Designer::Project& project) {
    Holds holds;
    for (const Designer::Module& m : project.modules)
        for (const Designer::Instance& instance : m.instances)
            holds[m.name].insert(instance.moduleName);
    std::set<std::string> done;
    // std::map visits names in order, so the start order and the loop returned are the same on
    // every run.
    for (const auto& [name, held] : holds) {
        if (done.count(name) != 0) continue;
        std::vector<std::string> chain{name};
        if (Leads(holds, chain, done)) return chain;
    }
    return {};
}

}  // namespace QN::Editor::fuzz
