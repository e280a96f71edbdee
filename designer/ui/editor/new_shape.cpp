#include "designer/ui/editor/new_shape.h"

#include "designer/ui/editor/mouse_state.h"

namespace QN::Editor {

using namespace Designer;

namespace {

template <typename Taken>
std::string FirstFreeName(const std::string& prefix, Taken taken) {
    for (unsigned long long n = 1;; ++n) {
        std::string candidate = prefix + std::to_string(n);
        if (!taken(candidate)) return candidate;
    }
}

}  // namespace

std::string NewShapeName(const Module& m, int state) {
    auto portTaken = [&m](const std::string& n) { return m.FindPort(n) != nullptr; };
    auto memberTaken = [&m](const std::string& n) {
        return m.FindHandler(n) != nullptr || m.FindFunction(n) != nullptr;
    };
    switch (state) {
        case MouseState::InsertInPort: return FirstFreeName("in", portTaken);
        case MouseState::InsertOutPort: return FirstFreeName("out", portTaken);
        case MouseState::InsertGPort: return FirstFreeName("port", portTaken);
        case MouseState::InsertInstance:
            return FirstFreeName(
                "i", [&m](const std::string& n) { return m.FindInstance(n) != nullptr; });
        case MouseState::InsertHandler:
        case MouseState::InsertFiber:
        case MouseState::InsertThread: return FirstFreeName("function", memberTaken);
        default: return "";
    }
}

std::unique_ptr<Shape> MakeToolShape(int state, const std::string& name, const IPoint& p,
                                     const std::string& paletteModule) {
    switch (state) {
        case MouseState::InsertInPort: return std::make_unique<InPort>(name, "", p);
        case MouseState::InsertOutPort: return std::make_unique<OutPort>(name, "", p);
        case MouseState::InsertGPort: return std::make_unique<GPort>(name, "", p);
        case MouseState::InsertInstance:
            if (paletteModule.empty()) return nullptr;
            return std::make_unique<Instance>(paletteModule, name, "", p);
        case MouseState::InsertHandler:
            return std::make_unique<EHandler>(name, p, std::set<std::string>{},
                                              ActionType::Handler);
        case MouseState::InsertFiber:
            return std::make_unique<Function>(name, p, FunctionType::Fiber);
        case MouseState::InsertThread:
            return std::make_unique<Function>(name, p, FunctionType::Thread);
        case MouseState::InsertText: return std::make_unique<Text>("Text", p, TextType::Annotation);
        default: return nullptr;
    }
}

Shape* InsertNewShape(Module& m, int state, const IPoint& p, const std::string& paletteModule) {
    const std::unique_ptr<Shape> shape =
        MakeToolShape(state, NewShapeName(m, state), p, paletteModule);
    if (!shape) return nullptr;
    switch (state) {
        case MouseState::InsertInPort: return m.AddInPort(static_cast<const InPort&>(*shape));
        case MouseState::InsertOutPort: return m.AddOutPort(static_cast<const OutPort&>(*shape));
        case MouseState::InsertGPort: return m.AddGPort(static_cast<const GPort&>(*shape));
        case MouseState::InsertInstance: return m.AddInstance(static_cast<const Instance&>(*shape));
        case MouseState::InsertHandler: return m.AddHandler(static_cast<const EHandler&>(*shape));
        case MouseState::InsertFiber:
        case MouseState::InsertThread: return m.AddFunction(static_cast<const Function&>(*shape));
        case MouseState::InsertText: return m.AddText(static_cast<const Text&>(*shape));
        default: return nullptr;
    }
}

std::string FolderOfInsertState(int state) {
    switch (state) {
        case MouseState::InsertInPort:
        case MouseState::InsertOutPort:
        case MouseState::InsertGPort: return "Ports";
        case MouseState::InsertInstance: return "Instances";
        case MouseState::InsertHandler:
        case MouseState::InsertFiber:
        case MouseState::InsertThread: return "Functions";
        case MouseState::InsertText: return "Texts";
        default: return "";
    }
}

}  // namespace QN::Editor
