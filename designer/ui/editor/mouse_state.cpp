#include "designer/ui/editor/mouse_state.h"

#include <array>
#include <cmath>

namespace QN::Editor {

bool IsInsertState(int state) {
    return (state >= MouseState::InsertInPort && state <= MouseState::InsertText) &&
           state != MouseState::InsertWire;
}

std::string MouseStateText(int state) {
    static const std::array<const char*, 12> texts = {
        "Mouse: Arrow",
        "Mouse: Insert Input Port",
        "Mouse: Insert Output Port",
        "Mouse: Insert Generic Port",
        "Mouse: Insert Wire",
        "Mouse: Insert Instance",
        "Mouse: Insert Event Handler",
        "Mouse: Insert Fiber",
        "Mouse: Insert Thread",
        "Mouse: Insert Text",
        "Mouse: Active Selection",
        "Mouse: Drag Selection",
    };
    if (state < 0 || state >= static_cast<int>(texts.size())) return "error, no such state";
    return texts[static_cast<std::size_t>(state)];
}

Designer::IPoint SnapToGrid(const Designer::IPoint& p, int g) {
    auto snap = [g](int v) {
        return static_cast<int>(std::floor(static_cast<double>(v) / g + 0.5) * g);
    };
    return {snap(p.x), snap(p.y)};
}

}  // namespace QN::Editor
