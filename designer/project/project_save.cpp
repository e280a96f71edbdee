// Saving a project. Every file is replaced whole (a temporary file renamed over it) and the
// project file last, so a save that fails or is cut off part-way leaves a project that opens:
// the old project file, beside module files each either old or new.
#include "designer/project/atomic_bin_file.h"
#include "designer/project/module_file.h"
#include "designer/project/orn_project.h"
#include "platform/exception.h"

namespace QN::Designer {

namespace {

// Names become file names below; a name that cannot stops the save before anything is written.
// A module named like the project would share its header file with the project header, which
// would overwrite the module's user code at every save.
void CheckModuleNames(const Project& project) {
    for (const Module& m : project.modules) {
        if (IsPackageModule(m.name)) continue;
        if (!IsUsableModuleName(m.name))
            throw Exception("The module name \"" + m.name + "\" cannot be a file name");
        if (m.name == project.name)
            throw Exception("The module " + m.name +
                            " has the project's name; its header would be overwritten by the "
                            "project header");
    }
}

}  // namespace

void Project::Save() {
    CheckModuleNames(*this);
    std::vector<std::string> names;
    for (Module& m : modules) {
        if (IsPackageModule(m.name)) continue;
        // The header and source come first, so that the module file stores the times they set.
        const bool headerWritten = m.SaveHeader(directory + m.name + ".h");
        m.SaveSource(directory + m.name + ".cpp", headerWritten);
        WriteModuleFile(directory + m.name + ".ornmod", m);
        names.push_back(m.name);
    }
    WriteHeader();
    WriteBinFileAtomically(GetFileName(), kStoreFileVersion, [&](util::BinWriter& out) {
        out << names << packages << uuid;
        for (const auto* lists : {&includeDirectories, &linkDirectories, &dependencies, &defines})
            for (const std::string& entry : *lists) out << entry;
    });
}

}  // namespace QN::Designer
