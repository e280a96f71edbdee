#pragma once

#include <QString>

#include <string>

namespace QN::ui {

// Our texts are UTF-8 throughout, as Qt reads a std::string.
inline QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace QN::ui
