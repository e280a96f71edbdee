/*
 * Resolves the folders Build uses: a stored setting wins where one applies, else FindBesideProgram
 * searches from the program's folder.
 */
#include "designer/model/bundled_tools.h"

#include "designer/model/orn_designer_common.h"
#include "orn_install_dirs.h"
#include "util/identity.h"
#include "util/paths.h"
#include "util/registry.h"

namespace QN::Designer {

namespace {

// value starts empty, so a read that leaves it untouched counts as an unset setting.
std::string Setting(const std::string& name) {
    std::string value;
    util::ReadRegistryValue(GetSettingsKey() + name, value);
    return value;
}

}  // namespace

std::string BundledMsbuildFolder() {
    return FindBesideProgram(util::ExeDirectory(false), {ORN_TOOLS_FOLDERS}, "msbuild", true);
}

std::string BundledKernelFolder() {
    return FindBesideProgram(util::ExeDirectory(false), {ORN_SDK_FOLDERS}, "orn.h", false);
}

std::string DesignerDataFolder() {
    const std::string folder =
        FindBesideProgram(util::ExeDirectory(false), {ORN_DATA_FOLDERS}, "Help/help.html", false);
    // A found folder gets a final slash; when none is found, the program's own folder is used.
    return folder.empty() ? util::ExeDirectory(true) : folder + "/";
}

std::string KernelLibraryFolder(const std::string& include) {
    return include + "\\" + GetCompilerTag();
}

std::string MSBuildFolderInEffect() {
    const std::string folder = GetMSBuildPath();
    return folder.empty() ? BundledMsbuildFolder() : folder;
}

std::string OrnIncludeInEffect() {
    const std::string folder = Setting("ORN_include");
    return folder.empty() ? BundledKernelFolder() : folder;
}

std::string OrnLibInEffect() {
    const std::string folder = Setting("ORN_lib");
    if (!folder.empty()) return folder;
    const std::string include = OrnIncludeInEffect();
    return include.empty() ? "" : KernelLibraryFolder(include);
}

}  // namespace QN::Designer
