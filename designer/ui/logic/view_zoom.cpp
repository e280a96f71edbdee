#include "designer/ui/logic/view_zoom.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace QN::ui {

namespace {

constexpr std::array<double, 11> kSteps{0.25, 1.0 / 3, 0.5, 2.0 / 3, 0.75, 1.0,
                                        1.25, 1.5,     2.0, 3.0,     4.0};

// Zooms that differ by less than this are the same step: a zoom read back from a computation
// (a fit, a division) is seldom exactly a step.
constexpr double kSame = 1e-6;

}  // namespace

double ClampZoom(double zoom) {
    if (!(zoom > 0.0)) return 1.0;
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

double StepZoom(double zoom, int steps) {
    double z = ClampZoom(zoom);
    for (; steps > 0; --steps) {
        const auto next =
            std::find_if(kSteps.begin(), kSteps.end(), [z](double s) { return s > z + kSame; });
        if (next == kSteps.end()) break;
        z = *next;
    }
    for (; steps < 0; ++steps) {
        const auto next =
            std::find_if(kSteps.rbegin(), kSteps.rend(), [z](double s) { return s < z - kSame; });
        if (next == kSteps.rend()) break;
        z = *next;
    }
    return z;
}

double FitZoom(int width, int height, int windowWidth, int windowHeight, int margin) {
    const int roomX = windowWidth - 2 * margin;
    const int roomY = windowHeight - 2 * margin;
    if (width <= 0 || height <= 0 || roomX <= 0 || roomY <= 0) return 1.0;
    return ClampZoom(
        std::min(static_cast<double>(roomX) / width, static_cast<double>(roomY) / height));
}

std::string ZoomText(double zoom) {
    return std::to_string(static_cast<int>(std::lround(zoom * 100))) + "%";
}

}  // namespace QN::ui
