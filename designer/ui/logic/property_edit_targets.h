#pragma once

// Finding what a property page edits. The inspector keeps no pointers into the model: a module is
// found by a tree node's text, an element by its node's position in its folder, whose children
// list the module's containers in order ("Ports": input, output, then generic ports;
// "Functions": event handlers, then functions).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "designer/model/module_class.h"
#include "designer/ui/editor/project_commit.h"

namespace QN::Designer {
class Project;
}

namespace QN::ui {

using Designer::EHandler;
using Designer::Function;
using Designer::Instance;
using Designer::IPoint;
using Designer::Module;
using Designer::PortBase;
using Designer::Project;
using Designer::Text;
using Designer::Wire;

// What the project tree says about its selected node.
struct TreeSelection {
    bool selected = false;
    std::string text;
    std::size_t index = 0;  // position among its siblings
    std::optional<std::string> grandparent;
};

// The module an edit on the page titled title changes: the module page's own or the module of
// the element's node; none on the project's and the designer's pages.
std::optional<std::string> EditedModule(const std::string& title, const TreeSelection& node);
// The modules such an edit may change: that module alone (a module rename ripples into the
// others, and the history follows it there without a step), every module on the project's page
// (its name is in their code), none on the designer's.
Editor::ModulesReach EditReach(const std::string& title, const TreeSelection& node);

// The project module named by the grandparent of an element node; null when there is none.
Module* ModuleOfElementNode(Project& project, const TreeSelection& node);

// Positions beyond the instance, wire and handler lists throw std::out_of_range naming the kind
// and the position; ports, functions and texts are null outside their lists.
PortBase* PortAtNode(Module& module, std::size_t index);
Instance& InstanceAtNode(Module& module, std::size_t index);
Wire& WireAtNode(Module& module, std::size_t index);
EHandler& HandlerAtNode(Module& module, std::size_t index);
Function* FunctionAtNode(Module& module, std::size_t index);  // counts after the handlers
Text* TextAtNode(Module& module, std::size_t index);

// Moves the element of an element page to point: a port's centre, an instance's corner, a wire's
// net-name label, a handler's, function's or text's position. Only the stored point changes.
// True when an element was found and its point differed.
bool MoveElementOfPage(Module& module, const std::string& title, std::size_t index,
                       const IPoint& point);

// The rows of the port-connection view of instance in current: one per port of the instantiated
// module (input, output, then generic ports), "key=connection".
std::vector<std::string> PortConnectionRows(const Module& current, const Instance& instance,
                                            const Module& instantiated);

}  // namespace QN::ui
