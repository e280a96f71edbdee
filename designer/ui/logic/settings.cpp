/*
 * Reads and writes the designer's named settings through the registry helpers, at the path formed
 * by appending the name directly to the designer's settings key.
 */
#include "designer/ui/logic/settings.h"

#include "designer/model/orn_designer_common.h"
#include "util/registry.h"

namespace QN::ui {

std::optional<std::string> ReadSetting(const std::string& name) {
    std::string value;
    // A failed read gives nothing, but a read that succeeds with an empty value still returns "".
    if (!util::ReadRegistryValue(Designer::GetSettingsKey() + name, value)) return std::nullopt;
    return value;
}

bool WriteSetting(const std::string& name, const std::string& value) {
    return util::WriteRegistryValue(Designer::GetSettingsKey() + name, value, true);
}

}  // namespace QN::ui
