#pragma once

#include <string>

namespace QN::tracer {

// The shortest text that reads back as the same double ("0.1", "2", "1e+20", "nan", "-inf").
std::string NumberText(double value);

}  // namespace QN::tracer
