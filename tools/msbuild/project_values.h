#pragma once

// How the values of the Windows project files become values for g++.

#include "tools/msbuild/build_plan.h"
#include "tools/msbuild/project_evaluator.h"
#include "util/xml_reader.h"

#include <string>
#include <vector>

namespace QN::msbuild {

// Splits a ";"-separated list of folders or files as the designer writes them. An item that
// begins with a double quote is quoted up to the next single double quote: within it "" stands
// for one double quote and ";" belongs to the item; what follows the closing quote up to the
// next ";" is added as it stands. In an item that does not begin with a quote, a double quote is
// a character like any other. Items are trimmed of blanks and line ends outside their quotes;
// empty items are dropped.
std::vector<std::string> SplitList(const std::string& text);

// Splits a ";"-separated list of defines: a ";" between double quotes belongs to its define (a
// string literal's quotes stay in it, as the compiler needs them), and one pair of double quotes
// enclosing a whole define is dropped. Defines are trimmed; empty ones are dropped.
std::vector<std::string> SplitDefines(const std::string& text);

// Splits a blank-separated list in which an item may be enclosed in double quotes, "" within
// them standing for one double quote (the dependencies of a Visual Studio 2005/2008 project).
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
// The project at path evaluated (see EvaluatedProject); a condition it cannot read throws
// QN::Exception naming the file and the line.
EvaluatedProject EvaluateProject(const std::string& path, const util::XmlDocument& doc,
                                 NameValues globals, NameValues initial);

// The folder of the plan's project file.
std::string ProjectDirectory(const BuildPlan& plan);

}  // namespace QN::msbuild
