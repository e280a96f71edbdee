#pragma once

#include <optional>
#include <string>

// The designer's own settings, by name below its settings key.
namespace QN::ui {

// Nothing when the setting cannot be read. The store reads a missing value as "", so callers to
// whom an empty value means missing say so themselves.
std::optional<std::string> ReadSetting(const std::string& name);
// Written at once; false when the store refused.
[[nodiscard]] bool WriteSetting(const std::string& name, const std::string& value);

}  // namespace QN::ui
