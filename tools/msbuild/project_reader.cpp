/*
 * Checks that a path names a supported project file that exists and parses as XML, then hands the
 * document to the reader its extension picks.
 */
#include "tools/msbuild/project_reader.h"

#include "util/strings.h"

#include <filesystem>

namespace QN::msbuild {

BuildPlan ReadProject(const std::string& path, const NameValues& properties) {
    // Upper-casing the extension accepts any case, e.g. App.VcxProj.
    const std::string extension =
        util::ToUpperAscii(std::filesystem::path(path).extension().string());
    if (extension != ".VCXPROJ" && extension != ".VCPROJ" && extension != ".CBPROJ") {
        throw QN::Exception("cannot build \"" + path +
                            "\": only .vcxproj, .vcproj and .cbproj projects are supported");
    }
    // A folder named like a project also counts as not found.
    if (!std::filesystem::is_regular_file(path))
        throw QN::Exception("project file \"" + path + "\" not found");
    util::XmlDocument doc;
    try {
        doc = util::ReadXmlFile(path);
    } catch (const util::XmlError& e) {
        throw QN::Exception(path + ": the project file is not well-formed: " + e.Message());
    }
    if (extension == ".VCXPROJ") return ReadVcxproj(path, doc, properties);
    if (extension == ".VCPROJ") return ReadVcproj(path, doc, properties);
    return ReadCbproj(path, doc, properties);
}

}  // namespace QN::msbuild
