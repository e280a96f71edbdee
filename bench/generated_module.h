#pragma once

// The elements of the generated modules that the designer benchmarks draw, open and save.

#include <set>
#include <string>

#include "designer/project/orn_project.h"

namespace QN::Designer::Bench {

// The module "sub" that the generated instances refer to: two inputs and an output.
inline void AddSubModule(Project& project) {
    Module& sub = project.AddModule("sub");
    sub.AddInPort(InPort("a", "int", {16, 16}));
    sub.AddInPort(InPort("b", "int", {16, 48}));
    sub.AddOutPort(OutPort("y", "int", {200, 16}));
    sub.UpdateSymbolSize();
}

// Cell i of 224 x 160 at (cx, cy): an input and an output port, a wire with two corners between
// them, and in turn a handler, a fiber, a text, an instance of "sub" or a generic port. The
// elements are appended directly; join the nets once all are in (JoinNets and the rest), as a
// loaded module does.
inline void AddCell(Module& m, int i, int cx, int cy) {
    const std::string n = std::to_string(i);
    m.inPorts.emplace_back("in" + n, "int", IPoint(cx + 16, cy + 32));
    m.outPorts.emplace_back("out" + n, "int", IPoint(cx + 208, cy + 32));
    m.wires.emplace_back("w" + n, IPolyline{{cx + 16, cy + 32},
                                            {cx + 112, cy + 32},
                                            {cx + 112, cy + 64},
                                            {cx + 208, cy + 64},
                                            {cx + 208, cy + 32}});
    const IPoint at(cx + 48, cy + 80);
    switch (i % 5) {
        case 0:
            m.handlers.emplace_back("h" + n, at, std::set<std::string>{"in" + n},
                                    ActionType::Handler);
            break;
        case 1: m.functions.emplace_back("f" + n, at, FunctionType::Fiber); break;
        case 2: m.texts.emplace_back("note " + n, at, TextType::Annotation); break;
        case 3: m.instances.emplace_back("sub", "i" + n, "", at); break;
        default: m.gPorts.emplace_back("g" + n, "int", at); break;
    }
}

inline void JoinNets(Module& m) {
    m.JoinNets();
    m.ConnectPorts();
    m.ConnectInstances();
    m.UpdateBounds();
}

// The project <folder>/big.orn of modules "M0", "M1", ..., each of cells cells (four elements
// each) and their nets, saved; it stays the open project.
// Modules "M0" to "M<modules - 1>" of the given number of cells each, and "sub", in memory.
inline void AddGeneratedModules(Project& p, int modules, int cells) {
    AddSubModule(p);
    for (int i = 0; i < modules; ++i) {
        std::string name = "M";  // "M" + to_string trips a false -Wrestrict of g++ 12 at -O3
        name += std::to_string(i);
        Module& m = p.AddModule(name);
        for (int cell = 0; cell < cells; ++cell) AddCell(m, cell, 0, cell * 160);
        JoinNets(m);
    }
}

inline void GenerateProject(const std::string& folder, int modules, int cells) {
    Project& p = GetProject();
    p = Project();
    p.SetPath(folder + "/big.orn");
    AddGeneratedModules(p, modules, cells);
    p.Save();
}

}  // namespace QN::Designer::Bench
