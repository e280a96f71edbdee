#pragma once

// How the values of the Windows project files become values for g++.

#include "tools/msbuild/build_plan.h"
#include "util/xml_reader.h"

#include <string>
#include <vector>

namespace QN::msbuild {

// Splits a ";"-separated list; a ";" between double quotes belongs to its item. Items are
// trimmed of blanks and line ends and of one pair of enclosing double quotes; empty items are
// dropped.
std::vector<std::string> SplitList(const std::string& text);

// Splits a blank-separated list in which an item may be enclosed in double quotes (the
// dependencies of a Visual Studio 2005/2008 project).
std::vector<std::string> SplitQuotedWords(const std::string& text);

// A path from a project file as a path of this system: "\" becomes "/", a relative path is taken
// relative to `base`, and the result is lexically normalised without a trailing "/".
std::string HostPath(const std::string& path, const std::string& base);

// Whether a listed file is compiled: C and C++ sources by their extension, in any case.
bool IsSourceFile(const std::string& path);

// The defines that the Windows tool chains set without being asked, for what the project builds.
// The export macros of generated code use __declspec, which g++ does not know.
std::vector<std::string> ToolChainDefines(bool sharedLibrary);

// The plan of the project file at path, with its project file (absolute) and name. Throws
// QN::Exception when the document's root element is not rootName: the file is then not the kind
// of project (as kind names it, "an MSBuild project") that its name says.
BuildPlan StartPlan(const std::string& path, const util::XmlDocument& doc,
                    const std::string& rootName, const std::string& kind);
// The folder of the plan's project file.
std::string ProjectDirectory(const BuildPlan& plan);

}  // namespace QN::msbuild
