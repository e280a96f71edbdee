/*
 * Writes the IDE files of one project into its folder. Each single-file writer goes through Save,
 * which does nothing for an unsaved project and throws when a file cannot be written. For the
 * Visual C++ 2010 kinds a filters file comes before each .vcxproj; other kinds get a .vcproj.
 * WriteAllIdeFiles drives the whole set: it empties the solution or group file first, then writes
 * the library and test projects, and finally fills the top file with a fresh type identifier.
 */
#include "designer/ide/ide_files.h"

#include "designer/ide/cbproj_writer.h"
#include "designer/ide/dllmacro_writer.h"
#include "designer/ide/solution_writer.h"
#include "designer/ide/vcproj_writer.h"
#include "designer/ide/vcxproj_common.h"
#include "designer/ide/vcxproj_library_writer.h"
#include "designer/ide/vcxproj_test_writer.h"
#include "designer/model/orn_designer_common.h"
#include "platform/exception.h"
#include "platform/atomic_file.h"
#include "platform/text_file.h"

namespace QN::Designer {

namespace {

// A project that was never saved has no folder; its files must not land in the current one.
void Save(const IdeContext& context, const std::string& fileName, const std::string& text) {
    // Returns without writing and without throwing, so a caller cannot tell a skipped file from a
    // written one.
    if (context.directory.empty()) return;
    const std::string path = context.directory + fileName;
    // Throwing stops any sequence of saves, so when dllmacro.h fails, dllmacro.cpp is not
    // attempted.
    if (!QN::platform::WriteTextFileAtomically(path, text))
        throw QN::Exception(QN::platform::WriteFailureText(path));
}

}  // namespace

void WriteDllMacroFiles(const IdeContext& context) {
    Save(context, "dllmacro.h", EmitDllMacroHeader(context));
    Save(context, "dllmacro.cpp", EmitDllMacroSource(context));
}

void WriteLibraryProjectFiles(const IdeContext& context, CompilerKind kind) {
    // The 2010 kinds leave before the .vcproj save, so the library gets exactly one project
    // format.
    if (IsVisualCpp2010Kind(kind)) {
        WriteVcxprojFilesOfLibrary(context, kind);
        return;
    }
    Save(context, context.name + ".vcproj", EmitLibraryVcproj(context, kind));
}

void WriteVcxprojFilesOfLibrary(const IdeContext& context, CompilerKind kind) {
    // The filters file goes first; if writing it throws, no .vcxproj is written.
    WriteVcxprojFiltersFile(context, context.name);
    Save(context, context.name + ".vcxproj", EmitLibraryVcxproj(context, kind));
}

void WriteVcxprojFiltersFile(const IdeContext& context, const std::string& name) {
    Save(context, name + ".vcxproj.filters", EmitVcxprojFilters(context, name));
}

void WriteTestProjectFiles(const IdeContext& context, const IdeModule& module, CompilerKind kind) {
    if (IsVisualCpp2010Kind(kind)) {
        WriteTestVcxprojFiles(context, module, kind);
        return;
    }
    Save(context, module.name + ".vcproj", EmitTestVcproj(context, module, kind));
}

void WriteTestVcxprojFiles(const IdeContext& context, const IdeModule& module, CompilerKind kind) {
    WriteVcxprojFiltersFile(context, module.name);
    Save(context, module.name + ".vcxproj", EmitTestVcxproj(context, module, kind));
}

void WriteVcprojUserFile(const IdeContext& context, const IdeModule& module, CompilerKind kind) {
    Save(context, VcprojUserFileName(context, module), EmitVcprojUser(context, kind));
}

void WriteVcxprojUserFile(const IdeContext& context, const IdeModule& module, CompilerKind kind) {
    Save(context, module.name + ".vcxproj.user", EmitVcxprojUser(context, kind));
}

void WriteCbprojFile(const IdeContext& context, const std::string& name, const std::string& uuid,
                     int variant, bool isTest) {
    Save(context, name + CbprojSuffix(variant) + ".cbproj",
         EmitCbproj(context, name, uuid, variant, isTest));
}

std::string WriteAllIdeFiles(const IdeContext& context, CompilerKind kind) {
    // Checked here because the top file below is written directly rather than through Save, and
    // the result must be "" rather than a file in the current folder.
    if (context.directory.empty()) return "";
    const bool builder = IsCodeGearKind(kind);
    // The solution or group is emptied first: when it cannot be created, nothing is written.
    const std::string top = context.directory + context.name + (builder ? ".groupproj" : ".sln");
    // Writing empty text tests whether the top file can be created; on failure "" is returned
    // without throwing, before any project file exists.
    if (!QN::platform::WriteTextFileAtomically(top, "")) return "";

    if (builder) {
        // C++Builder kinds get three library projects, one per variant, each named with the
        // CbprojSuffix suffix; Visual C++ kinds get one.
        for (const CbprojVariant variant : kCbprojVariants) {
            WriteCbprojFile(context, context.name, context.uuid, variant, false);
        }
    } else {
        WriteLibraryProjectFiles(context, kind);
    }
    for (const IdeModule& module : context.testModules) {
        // C++Builder kinds get the Visual Studio 2005 project of each test too.
        WriteTestProjectFiles(context, module, kind);
        // Relies on the order of CompilerKind: every kind up to VisualCpp2008 gets a .vcproj.user,
        // and the cbproj branch is reached only by a kind above VisualCpp2008 that is not a 2010
        // kind.
        if (kind <= CompilerKind::VisualCpp2008) {
            WriteVcprojUserFile(context, module, kind);
        } else if (IsVisualCpp2010Kind(kind)) {
            WriteVcxprojUserFile(context, module, kind);
        } else if (builder) {
            for (const CbprojVariant variant : kCbprojVariants) {
                WriteCbprojFile(context, module.name, module.uuid, variant, true);
            }
        }
    }
    // An empty identifier from newUuid is still written into the top file and returned, so the
    // caller sees "" as for a failure.
    const std::string typeId = context.newUuid();
    // The top file is filled last, so if any project write above throws, the solution or group
    // stays empty.
    if (!QN::platform::WriteTextFileAtomically(
            top, builder ? EmitGroupproj(context, typeId) : EmitSolution(context, kind, typeId)))
        return "";
    return typeId;
}

}  // namespace QN::Designer
