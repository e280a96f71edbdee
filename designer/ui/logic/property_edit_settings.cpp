/*
 * Writes a chosen folder into the designer's registry settings, dispatching on the row key.
 */
#include "designer/ui/logic/property_edit_settings.h"

#include "designer/model/bundled_tools.h"
#include "designer/model/orn_designer_common.h"
#include "util/registry.h"

namespace QN::ui {

namespace {

bool Write(const std::string& name, const std::string& value) {
    return util::WriteRegistryValue(Designer::GetSettingsKey() + name, value, true);
}

}  // namespace

bool WriteSettingFolder(const std::string& key, const std::string& folder) {
    if (key == "MSBuild Path") return Designer::SetMSBuildPath(folder);
    // The && stops after a failed include write, so the library folder is written only once the
    // include folder is stored.
    if (key == "ORN_include")
        return Write("ORN_include", folder) &&
               Write("ORN_lib", Designer::KernelLibraryFolder(folder));
    if (key == "ORN_lib" || key == "PackageDir") return Write(key, folder);
    return false;
}

}  // namespace QN::ui
