#pragma once

// The module view's zoom: the steps that the keys and the wheel go through, the zoom that fits a
// drawing into the window, and how the status bar shows it.

#include <string>

namespace QN::ui {

constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4.0;

// zoom held to kMinZoom .. kMaxZoom.
double ClampZoom(double zoom);

// The zoom steps away from zoom along 25, 33, 50, 67, 75, 100, 125, 150, 200, 300 and 400 percent
// (steps < 0 towards smaller); a zoom between two of them counts its nearer neighbour in the
// direction of travel as the first step. Held to the range.
double StepZoom(double zoom, int steps);

// The zoom at which a drawing of width x height points fits a window of windowWidth x
// windowHeight pixels with margin pixels of room around it; held to the range, and 1 for an
// empty drawing or window.
double FitZoom(int width, int height, int windowWidth, int windowHeight, int margin);

// "100%", "33%": the zoom in whole percent.
std::string ZoomText(double zoom);

}  // namespace QN::ui
