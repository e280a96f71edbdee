#include "designer/model/module_class.h"

#include <algorithm>

namespace QN::Designer {

// Draws each element it is given in the normal mode.
class ShapeDrawer {
public:
    ShapeDrawer(Canvas* canvas, const ViewTransform& view) : canvas_(canvas), view_(&view) {}

    void operator()(Shape& shape) const { shape.Draw(canvas_, *view_, DrawMode::Normal); }

private:
    Canvas* canvas_;
    const ViewTransform* view_;
};

// Later elements paint over earlier ones: wires over instances and ports, text blocks over
// everything. The prints are never drawn. The bounds are renewed afterwards because the
// drawing has just cached the rectangles of handlers, functions and texts.
void Module::Draw(Canvas* canvas, const ViewTransform& view) {
    const ShapeDrawer draw(canvas, view);
    std::for_each(inPorts.begin(), inPorts.end(), draw);
    std::for_each(outPorts.begin(), outPorts.end(), draw);
    std::for_each(gPorts.begin(), gPorts.end(), draw);
    std::for_each(instances.begin(), instances.end(), draw);
    std::for_each(wires.begin(), wires.end(), draw);
    std::for_each(handlers.begin(), handlers.end(), draw);
    std::for_each(functions.begin(), functions.end(), draw);
    std::for_each(texts.begin(), texts.end(), draw);
    UpdateBounds();
}

}  // namespace QN::Designer
