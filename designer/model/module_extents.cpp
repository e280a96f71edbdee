// The module's bounds and its instance symbol. Handlers, functions and texts learn their
// rectangle only when drawn, so the bounds take them in after a drawing; every later refresh
// folds in the rectangles cached by that drawing.

#include "designer/model/module_class.h"

#include <algorithm>

namespace QN::Designer {

// Folds each element's rectangle into the target with Rect::Union, so the empty start never pulls
// the bounds towards the origin: the first non-empty rectangle replaces it.
class RectUnion {
public:
    explicit RectUnion(IRect* target) : target_(target) {}

    void operator()(const PortBase& port) const { Fold(port.GetRect()); }
    void operator()(const Wire& wire) const { Fold(wire.rect); }
    void operator()(const Instance& instance) const { Fold(instance.GetRect()); }
    void operator()(const EHandler& handler) const { Fold(handler.hitRect); }
    void operator()(const Function& function) const { Fold(function.hitRect); }
    void operator()(const Text& text) const { Fold(text.hitRect); }

private:
    void Fold(const IRect& r) const { *target_ = target_->Union(r); }

    IRect* target_;
};

// The symbol's centre splits the generic ports between the two pin columns; it comes from the
// input and output ports only.
void Module::UpdateSymbolSize() {
    IRect sides;
    const RectUnion fold(&sides);
    std::for_each(inPorts.begin(), inPorts.end(), fold);
    std::for_each(outPorts.begin(), outPorts.end(), fold);
    // Truncating division: the centre of -10 and -7 is -8, and a port at -8 is on the left.
    symbolCentreX = util::Midpoint(sides.topLeft.x, sides.bottomRight.x);

    const auto left = std::count_if(gPorts.begin(), gPorts.end(), [this](const GPort& port) {
        return port.position.x <= symbolCentreX;
    });
    const int nLeft = static_cast<int>(left);
    const int nRight = static_cast<int>(gPorts.size()) - nLeft;
    const int rows = std::max(static_cast<int>(inPorts.size()) + nLeft,
                              static_cast<int>(outPorts.size()) + nRight);
    symbolSize = IPoint(129, rows * 16 + 49);
}

// The symbol size must be known before the instances are folded in: an instance of this very
// module reads it. Wires come before instances here, while drawing and selection visit
// instances first.
void Module::UpdateBounds() {
    bounds = IRect();
    const RectUnion fold(&bounds);
    std::for_each(inPorts.begin(), inPorts.end(), fold);
    std::for_each(outPorts.begin(), outPorts.end(), fold);
    std::for_each(gPorts.begin(), gPorts.end(), fold);
    UpdateSymbolSize();
    std::for_each(wires.begin(), wires.end(), fold);
    std::for_each(instances.begin(), instances.end(), fold);
    std::for_each(handlers.begin(), handlers.end(), fold);
    std::for_each(prints.begin(), prints.end(), fold);
    std::for_each(functions.begin(), functions.end(), fold);
    std::for_each(texts.begin(), texts.end(), fold);
}

}  // namespace QN::Designer
