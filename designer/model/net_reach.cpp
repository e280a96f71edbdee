/*
 * Finds the wires and instances that a change to some elements can affect through the net steps.
 * It walks outward from seeded wires, instances and port names across the ties named in the
 * header: touching wires, shared names, ports on a wire and pins under a point. Reach builds its
 * name and column lookups once, then Follow drains three stacks until nothing new is queued, and
 * its marks give the ascending, each-once result. Joined, WithoutGone and NetOnTwoPorts adjust or
 * test a finished reach. Joined takes the whole module when the recorded sizes disagree, and
 * NetOnTwoPorts answers true when the wire count does.
 */
#include "designer/model/net_reach.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "designer/model/instance_symbol.h"
#include "designer/model/module_class.h"
#include "designer/model/wire_index.h"

namespace QN::Designer {

namespace {

// Every position in order, for example {0, 1, 2} for a count of 3; a count of zero gives an empty
// vector.
std::vector<std::size_t> Positions(std::size_t count) {
    std::vector<std::size_t> all(count);
    std::iota(all.begin(), all.end(), std::size_t{0});
    return all;
}

// Reading the marks in index order is what gives NetReach its ascending, each-once lists.
std::vector<std::size_t> Marked(const std::vector<char>& marks) {
    std::vector<std::size_t> marked;
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (marks[i]) marked.push_back(i);
    return marked;
}

template <typename F>
void ForEachPort(const Module& m, F f) {
    for (const InPort& port : m.inPorts) f(port);
    for (const OutPort& port : m.outPorts) f(port);
    for (const GPort& port : m.gPorts) f(port);
}

// Only a point of the wire counts: a segment that passes over a pin with no point there does not
// tie the wire to the instance.
bool HasPointOnPin(const Wire& wire, const Instance& instance) {
    return std::any_of(wire.points.begin(), wire.points.end(),
                       [&](const IPoint& p) { return instance.FindPin(p) != nullptr; });
}

// The converse of other.HitTest on this wire's points: here this wire's points are tested against
// the other's segments.
bool HasPointOn(const Wire& wire, const Wire& other) {
    return std::any_of(wire.points.begin(), wire.points.end(),
                       [&](const IPoint& p) { return other.HitTest(p); });
}

// The walk over the ties: every element reached is queued once and its ties followed once.
class Reach {
public:
    // byName_ keys are string_views into the module's wire names, so the module's wires must stay
    // untouched while a Reach lives. Each instance is filed under both of its pin columns, so that
    // a point's x alone yields the only instances that can have a pin there.
    explicit Reach(const Module& m)
        : m_(m), index_(m.wires), wireIn_(m.wires.size(), 0), instanceIn_(m.instances.size(), 0) {
        for (std::size_t w = 0; w < m.wires.size(); ++w) byName_[m.wires[w].name].push_back(w);
        for (std::size_t i = 0; i < m.instances.size(); ++i) {
            const long long x = m.instances[i].position.x;
            byColumn_[x + symbol::kLeftColumn].push_back(i);
            byColumn_[x + symbol::kRightColumn].push_back(i);
        }
    }

    // The mark makes each wire queue once, so every wire is followed at most once and the walk
    // ends after at most one visit per element.
    void AddWire(std::size_t w) {
        if (wireIn_[w]) return;
        wireIn_[w] = 1;
        wires_.push_back(w);
    }
    void AddInstance(std::size_t i) {
        if (instanceIn_[i]) return;
        instanceIn_[i] = 1;
        instances_.push_back(i);
    }
    // namesIn_ owns the names already seen, so each name is followed once even when many wires or
    // ports bear it.
    void AddName(const std::string& name) {
        if (namesIn_.insert(name).second) names_.push_back(name);
    }

    // The order of draining changes only the work done, not the result: the walk stops when all
    // three stacks are empty, so every tie of every reached element has been followed. The current
    // sizes go with the result so that later users can tell when positions have shifted.
    NetReach Follow() {
        while (!wires_.empty() || !instances_.empty() || !names_.empty()) {
            if (!wires_.empty()) {
                const std::size_t w = wires_.back();
                wires_.pop_back();
                FollowWire(m_.wires[w]);
            } else if (!instances_.empty()) {
                const std::size_t i = instances_.back();
                instances_.pop_back();
                FollowInstance(m_.instances[i]);
            } else {
                const std::string name = std::move(names_.back());
                names_.pop_back();
                FollowName(name);
            }
        }
        return {Marked(wireIn_), Marked(instanceIn_), m_.wires.size(), m_.instances.size()};
    }

private:
    // The wires it touches either way, its name, the ports on it and the pins its points lie on.
    void FollowWire(const Wire& wire) {
        AddName(wire.name);
        for (const IPoint& p : wire.points) {
            // Candidates from the index are checked exactly with HitTest: a wire is tied only when
            // this point lies on one of its segments.
            index_.Across(p, found_);
            for (const std::size_t x : found_)
                if (m_.wires[x].HitTest(p)) AddWire(x);
            // An instance whose pin columns do not include this x cannot have a pin at the point,
            // so it is not tested.
            const auto column = byColumn_.find(p.x);
            if (column == byColumn_.end()) continue;
            for (const std::size_t i : column->second)
                if (m_.instances[i].FindPin(p) != nullptr) AddInstance(i);
        }
        // The other direction: wires with a point on this wire. JoinNetsOver ties wires either
        // way, so both directions must be followed.
        index_.WithPointOn(wire, found_);
        for (const std::size_t x : found_)
            if (HasPointOn(m_.wires[x], wire)) AddWire(x);
        // A port on the wire hands its name on, so the wires that bear that name and the wires on
        // other ports of that name get followed too.
        ForEachPort(m_, [&](const PortBase& port) {
            if (wire.HitTest(port.position)) AddName(port.name);
        });
    }

    // The wires on its pins.
    void FollowInstance(const Instance& instance) {
        const long long x = instance.position.x;
        // The same candidates ConnectInstancesOver uses, those with a point between the two pin
        // columns, are narrowed here to the wires with a point on an actual pin.
        index_.WithPointAtX(x + symbol::kLeftColumn, x + symbol::kRightColumn, found_);
        for (const std::size_t w : found_)
            if (HasPointOnPin(m_.wires[w], instance)) AddWire(w);
    }

    // The wires that bear it and the wires on the ports of that name: a port gives its name to
    // the nets on it, so all of these may end up one net.
    void FollowName(const std::string& name) {
        if (const auto named = byName_.find(name); named != byName_.end())
            for (const std::size_t w : named->second) AddWire(w);
        // Wires on a port of this name are added whatever they are called now, since ConnectPorts
        // would give them this name.
        ForEachPort(m_, [&](const PortBase& port) {
            if (port.name != name) return;
            index_.Across(port.position, found_);
            for (const std::size_t x : found_)
                if (m_.wires[x].HitTest(port.position)) AddWire(x);
        });
    }

    const Module& m_;
    const WireIndex index_;
    std::unordered_map<std::string_view, std::vector<std::size_t>> byName_;
    std::unordered_map<long long, std::vector<std::size_t>> byColumn_;
    std::vector<char> wireIn_;
    std::vector<char> instanceIn_;
    std::unordered_set<std::string> namesIn_;
    std::vector<std::size_t> wires_;
    std::vector<std::size_t> instances_;
    std::vector<std::string> names_;
    // Scratch space for every index lookup; each use reads it fully before the next lookup refills
    // it.
    std::vector<std::size_t> found_;
};

// Both inputs must be ascending with no repeats; the result is too, for example {1, 3} and {2, 3}
// give {1, 2, 3}.
std::vector<std::size_t> Union(const std::vector<std::size_t>& a,
                               const std::vector<std::size_t>& b) {
    std::vector<std::size_t> both;
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
    return both;
}

// The positions that stay, each moved down by the gone positions below it.
std::vector<std::size_t> Closed(const std::vector<std::size_t>& positions,
                                std::vector<std::size_t>& gone) {
    // Sorted and deduplicated in place, so a position listed twice shifts the rest only once, and
    // the caller can count gone.size() as distinct removals.
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    std::vector<std::size_t> kept;
    kept.reserve(positions.size());
    auto below = gone.begin();
    // Example: positions {1, 4, 6} with gone {4, 2} become {2, 4}: 1 stays 1, 4 is dropped, and 6
    // has two gone below it and becomes 4.
    for (const std::size_t p : positions) {
        while (below != gone.end() && *below < p) ++below;
        if (below != gone.end() && *below == p) continue;
        kept.push_back(p - static_cast<std::size_t>(below - gone.begin()));
    }
    return kept;
}

}  // namespace

// Out-of-range seed positions are skipped. A seeded port name is followed even if no port or wire
// bears it, and then it reaches nothing.
NetReach ReachOf(const Module& module, const NetSeeds& seeds) {
    Reach reach(module);
    for (const std::size_t w : seeds.wires)
        if (w < module.wires.size()) reach.AddWire(w);
    for (const std::size_t i : seeds.instances)
        if (i < module.instances.size()) reach.AddInstance(i);
    for (const std::string& port : seeds.ports) reach.AddName(port);
    return reach.Follow();
}

NetReach WholeReach(const Module& module) {
    return {Positions(module.wires.size()), Positions(module.instances.size()), module.wires.size(),
            module.instances.size()};
}

// A union is only meaningful when both reaches number the same elements. Otherwise positions may
// name different elements, and the whole module is taken, which settles to the same end at full
// cost.
NetReach Joined(const NetReach& a, const NetReach& b, const Module& module) {
    const bool same = a.wireCount == b.wireCount && a.instanceCount == b.instanceCount &&
                      a.wireCount == module.wires.size() &&
                      a.instanceCount == module.instances.size();
    if (!same) return WholeReach(module);
    return {Union(a.wires, b.wires), Union(a.instances, b.instances), a.wireCount, a.instanceCount};
}

// Maps each net name met on a port to the first port found. A different port later found on a
// reached wire of that name makes the answer true, while the same port touched by several wires of
// one net does not.
bool NetOnTwoPorts(const Module& module, const NetReach& reach) {
    if (reach.wireCount != module.wires.size()) return true;
    std::vector<char> reached(module.wires.size(), 0);
    for (const std::size_t w : reach.wires) reached[w] = 1;
    const WireIndex index(module.wires);
    std::unordered_map<std::string_view, const PortBase*> portOfNet;
    std::vector<std::size_t> across;
    bool two = false;
    ForEachPort(module, [&](const PortBase& port) {
        index.Across(port.position, across);
        for (const std::size_t w : across) {
            if (!reached[w] || !module.wires[w].HitTest(port.position)) continue;
            const auto [net, first] = portOfNet.emplace(module.wires[w].name, &port);
            two = two || (!first && net->second != &port);
        }
    });
    return two;
}

// The gone vectors are copies that Closed sorts and deduplicates, so the counts drop by distinct
// removals only: a wire count of 10 with gone {2, 4, 4} gives 8.
NetReach WithoutGone(const NetReach& reach, std::vector<std::size_t> goneWires,
                     std::vector<std::size_t> goneInstances) {
    NetReach left{Closed(reach.wires, goneWires), Closed(reach.instances, goneInstances), 0, 0};
    left.wireCount = reach.wireCount - goneWires.size();
    left.instanceCount = reach.instanceCount - goneInstances.size();
    return left;
}

}  // namespace QN::Designer
