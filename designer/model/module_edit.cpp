/*
 * Implements the adds that refresh and the clears. Each changes its vectors, then Refresh renews
 * the bounds and symbol before SettleNets derives the nets and connections again.
 */
#include "designer/model/module_class.h"

namespace QN::Designer {

// Runs even when nothing changed, so clearing an already empty vector still settles the nets.
void Module::Refresh() {
    UpdateBounds();
    SettleNets();
}

InPort* Module::AddInPort(const InPort& port) {
    inPorts.push_back(port);
    Refresh();
    return &inPorts.back();
}

OutPort* Module::AddOutPort(const OutPort& port) {
    outPorts.push_back(port);
    Refresh();
    return &outPorts.back();
}

GPort* Module::AddGPort(const GPort& port) {
    gPorts.push_back(port);
    Refresh();
    return &gPorts.back();
}

Instance* Module::AddInstance(const Instance& instance) {
    instances.push_back(instance);
    Refresh();
    return &instances.back();
}

void Module::ClearPorts() {
    inPorts.clear();
    outPorts.clear();
    gPorts.clear();
    Refresh();
}

void Module::ClearWires() {
    wires.clear();
    Refresh();
}

void Module::ClearInstances() {
    instances.clear();
    Refresh();
}

void Module::ClearHandlers() {
    handlers.clear();
    // The only clear that also empties prints.
    prints.clear();
    Refresh();
}

void Module::ClearFunctions() {
    functions.clear();
    Refresh();
}

void Module::ClearTexts() {
    texts.clear();
    Refresh();
}

}  // namespace QN::Designer
