#pragma once

// What a change of some elements of a module can reach through the net steps. The steps derive
// a net's name, values, connector type and junctions, and an instance's pins, only from the wires
// that touch it, the wires that bear its name, the ports on it and of the names it may take, and
// the pins its points lie on; a wire, port name or instance that none of these ties link to a
// changed element is derived from the rest alone. In a module whose nets were settled before the
// change, the steps run over the reach of the change (taken before and after it, so that what an
// element left is reached too) therefore give exactly what they give run over the whole module,
// which leaves everything outside the reach as it is.

#include <cstddef>
#include <string>
#include <vector>

namespace QN::Designer {

class Module;

struct NetReach {
    std::vector<std::size_t> wires;      // ascending, each once
    std::vector<std::size_t> instances;  // ascending, each once
    // The sizes of the module's wires and instances when the reach was found: a reach names
    // elements by position, which an element added or removed since would shift.
    std::size_t wireCount = 0;
    std::size_t instanceCount = 0;
};

// The changed elements, by position, and the names of the changed ports.
struct NetSeeds {
    std::vector<std::size_t> wires;
    std::vector<std::size_t> instances;
    std::vector<std::string> ports;
};

NetReach ReachOf(const Module& module, const NetSeeds& seeds);
// Every wire and instance of the module.
NetReach WholeReach(const Module& module);
// Both reaches, found in the same module; the whole module when their sizes differ.
NetReach Joined(const NetReach& a, const NetReach& b, const Module& module);
// The reach once the wires and instances at the given positions have gone from the module: the
// rest keep their order and close the gaps. Removing elements only cuts ties, so the reach of the
// removed elements, found before, holds all that their removal can change.
NetReach WithoutGone(const NetReach& reach, std::vector<std::size_t> goneWires,
                     std::vector<std::size_t> goneInstances);

// Whether a net of the reach (its wires by name) lies on two ports or more. The net steps give
// such a net the name of one of its ports, so what removing a part of it leaves depends on what
// was removed before: each removal must settle before the next. Without one, removing elements
// renames nothing else, and a removal of many settles once, after the last, to the same end.
// True too for a reach found in the module with other sizes.
bool NetOnTwoPorts(const Module& module, const NetReach& reach);

// Module::SettleNets over the reach of a change, in a module whose nets were settled before it:
// exactly what Module::SettleNets gives, at the cost of what the change can reach. A reach found
// in the module with other sizes settles the whole module. True when a run changed anything.
bool SettleNets(Module& module, const NetReach& reach);

}  // namespace QN::Designer
