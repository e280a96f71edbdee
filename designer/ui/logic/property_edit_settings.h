#pragma once

// The folder rows of the Designer Properties page: what Build and Export Package read, chosen
// through a folder dialog instead of written into settings files by hand.

#include <string>

namespace QN::ui {

// Writes folder as the setting of the row key: "MSBuild Path" for every tool-chain version,
// "ORN_include" together with "ORN_lib" below it (by the chosen compiler's tag, as the Compiler
// pick derives it), "ORN_lib" or "PackageDir". false when a write failed or the key names none of
// them; what was written before stays.
[[nodiscard]] bool WriteSettingFolder(const std::string& key, const std::string& folder);

}  // namespace QN::ui
