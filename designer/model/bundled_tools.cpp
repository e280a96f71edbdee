#include "designer/model/bundled_tools.h"

#include "designer/model/orn_designer_common.h"
#include "orn_install_dirs.h"
#include "util/identity.h"
#include "util/paths.h"
#include "util/registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace QN::Designer {

namespace {

bool Holds(const std::string& folder, const std::string& probe, bool executable) {
    const std::string file = folder + "/" + probe;
    struct stat info {};
    if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return !executable || access(file.c_str(), X_OK) == 0;
}

std::string Setting(const std::string& name) {
    std::string value;
    util::ReadRegistryValue(GetSettingsKey() + name, value);
    return value;
}

}  // namespace

std::string FindBesideProgram(const std::string& programFolder,
                              const std::vector<std::string>& relatives, const std::string& probe,
                              bool executable) {
    if (programFolder.empty()) return "";
    for (const std::string& relative : relatives) {
        const std::string folder = util::WithoutFinalSeparator(
            (std::filesystem::path(programFolder) / relative).lexically_normal().string());
        if (Holds(folder, probe, executable)) return folder;
    }
    return "";
}

std::string BundledMsbuildFolder() {
    return FindBesideProgram(util::ExeDirectory(false), {ORN_TOOLS_FOLDERS}, "msbuild", true);
}

std::string BundledKernelFolder() {
    return FindBesideProgram(util::ExeDirectory(false), {ORN_SDK_FOLDERS}, "orn.h", false);
}

std::string DesignerDataFolder() {
    const std::string folder =
        FindBesideProgram(util::ExeDirectory(false), {ORN_DATA_FOLDERS}, "Help/help.html", false);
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
