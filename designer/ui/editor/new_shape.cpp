/*
 * Turns an insert tool into the shape it places. A table maps each tool state to the kind it makes
 * and the name of its preview outline. NewShapeName picks the first free numbered name in the
 * module, and MakeToolShape builds a free-standing shape with that name. InsertNewShape hands the
 * shape to the module's Add method for its kind and returns the module's own element.
 * FolderOfInsertState ties a tool to the tree folder of its kind.
 */
#include "designer/ui/editor/new_shape.h"

#include "designer/ui/editor/selection_edit.h"

namespace QN::Editor {

using namespace Designer;

namespace {

// The insert tools: the kind each places and the name its outline shows.
struct InsertTool {
    MouseState state;
    ShapeKind kind;
    const char* previewName;
};

// The fiber and thread tools both place a Function and share the outline name "fiber1"; the wire
// and text outlines carry no name.
constexpr InsertTool kInsertTools[] = {
    {MouseState::InsertInPort, ShapeKind::InPort, "in1"},
    {MouseState::InsertOutPort, ShapeKind::OutPort, "out1"},
    {MouseState::InsertGPort, ShapeKind::GPort, "port1"},
    {MouseState::InsertWire, ShapeKind::Wire, ""},
    {MouseState::InsertInstance, ShapeKind::Instance, "i1"},
    {MouseState::InsertHandler, ShapeKind::Handler, "handler1"},
    {MouseState::InsertFiber, ShapeKind::Function, "fiber1"},
    {MouseState::InsertThread, ShapeKind::Function, "fiber1"},
    {MouseState::InsertText, ShapeKind::Text, ""},
};

const InsertTool* ToolOf(MouseState state) {
    for (const InsertTool& tool : kInsertTools)
        if (tool.state == state) return &tool;
    return nullptr;
}

template <typename Taken>
std::string FirstFreeName(const std::string& prefix, Taken taken) {
    // The loop ends only on a free name: with in1 and in2 taken, it calls taken three times and
    // returns "in3".
    for (unsigned long long n = 1;; ++n) {
        std::string candidate = prefix + std::to_string(n);
        if (!taken(candidate)) return candidate;
    }
}

}  // namespace

std::optional<ShapeKind> InsertedKind(MouseState state) {
    const InsertTool* tool = ToolOf(state);
    // The wire tool yields ShapeKind::Wire here, although NewShapeName gives it no name and
    // MakeToolShape builds nothing for it.
    return tool ? std::optional<ShapeKind>(tool->kind) : std::nullopt;
}

std::string PreviewShapeName(MouseState state) {
    const InsertTool* tool = ToolOf(state);
    return tool ? tool->previewName : "";
}

std::string NewShapeName(const Module& m, MouseState state) {
    // Input, output and generic ports are checked in one name space, so an output named "in1"
    // moves the next input to "in2".
    auto portTaken = [&m](const std::string& n) { return m.FindPort(n) != nullptr; };
    auto memberTaken = [&m](const std::string& n) {
        return m.FindHandler(n) != nullptr || m.FindFunction(n) != nullptr;
    };
    // A state with no tool falls back to PlainPort, which reaches the default and gives "".
    // Handlers, fibers and threads all draw "function" names from the shared handler and function
    // space.
    switch (InsertedKind(state).value_or(ShapeKind::PlainPort)) {
        case ShapeKind::InPort: return FirstFreeName("in", portTaken);
        case ShapeKind::OutPort: return FirstFreeName("out", portTaken);
        case ShapeKind::GPort: return FirstFreeName("port", portTaken);
        case ShapeKind::Instance:
            return FirstFreeName(
                "i", [&m](const std::string& n) { return m.FindInstance(n) != nullptr; });
        case ShapeKind::Handler:
        case ShapeKind::Function: return FirstFreeName("function", memberTaken);
        default: return "";
    }
}

std::unique_ptr<Shape> MakeToolShape(MouseState state, const std::string& name, const IPoint& p,
                                     const std::string& paletteModule) {
    switch (state) {
        case MouseState::InsertInPort: return std::make_unique<InPort>(name, "", p);
        case MouseState::InsertOutPort: return std::make_unique<OutPort>(name, "", p);
        case MouseState::InsertGPort: return std::make_unique<GPort>(name, "", p);
        case MouseState::InsertInstance:
            // Without a palette module the instance tool places nothing, and InsertNewShape then
            // returns null.
            if (paletteModule.empty()) return nullptr;
            return std::make_unique<Instance>(paletteModule, name, "", p);
        case MouseState::InsertHandler:
            return std::make_unique<EHandler>(name, p, std::set<std::string>{},
                                              ActionType::Handler);
        case MouseState::InsertFiber:
            return std::make_unique<Function>(name, p, FunctionType::Fiber);
        case MouseState::InsertThread:
            return std::make_unique<Function>(name, p, FunctionType::Thread);
        // The text tool ignores the name it is given, which NewShapeName leaves as ""; every new
        // text reads "Text".
        case MouseState::InsertText: return std::make_unique<Text>("Text", p, TextType::Annotation);
        default: return nullptr;
    }
}

Shape* InsertNewShape(Module& m, MouseState state, const IPoint& p,
                      const std::string& paletteModule) {
    // The shape is built apart from the module and passed to an Add call; the unique_ptr frees it
    // when the function returns, so only the returned pointer into the module stays usable.
    const std::unique_ptr<Shape> shape =
        MakeToolShape(state, NewShapeName(m, state), p, paletteModule);
    if (!shape) return nullptr;
    // Each static_cast matches the class that MakeToolShape builds for that kind.
    switch (shape->Kind()) {
        case ShapeKind::InPort: return m.AddInPort(static_cast<const InPort&>(*shape));
        case ShapeKind::OutPort: return m.AddOutPort(static_cast<const OutPort&>(*shape));
        case ShapeKind::GPort: return m.AddGPort(static_cast<const GPort&>(*shape));
        case ShapeKind::Instance: return m.AddInstance(static_cast<const Instance&>(*shape));
        case ShapeKind::Handler: return m.AddHandler(static_cast<const EHandler&>(*shape));
        case ShapeKind::Function: return m.AddFunction(static_cast<const Function&>(*shape));
        case ShapeKind::Text: return m.AddText(static_cast<const Text&>(*shape));
        default: return nullptr;
    }
}

std::string FolderOfInsertState(MouseState state) {
    const auto kind = InsertedKind(state);
    // The wire is excluded, so the wire tool gives "" even though FolderOf(Wire) is "Wires".
    return kind && *kind != ShapeKind::Wire ? FolderOf(*kind) : "";
}

}  // namespace QN::Editor
