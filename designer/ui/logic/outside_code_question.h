#pragma once

#include <string>
#include <vector>

#include "designer/model/module_class.h"

// The question of a return to the designer about files whose code it does not take on its own
// (Project::ReloadUserCode): their question line, one line a file, an empty line and what each
// answer does.
namespace QN::ui {

std::string OutsideCodeQuestion(const std::vector<Designer::OutsideCode>& files);

}  // namespace QN::ui
