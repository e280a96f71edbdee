#pragma once

// Readers of the project files that the designer writes: Visual Studio 2010 (.vcxproj), Visual
// Studio 2005/2008 (.vcproj) and C++Builder (.cbproj). Each turns one configuration of a project
// into a BuildPlan. They throw QN::Exception with a message for the user when the file cannot be
// read, is not well-formed, or asks for what cannot be built here.

#include "tools/msbuild/build_plan.h"
#include "tools/msbuild/project_evaluator.h"
#include "util/xml_reader.h"

#include <string>

namespace QN::msbuild {

// The command line's properties (/p:Name=Value) select the configuration: "Configuration" and
// "Platform" for Visual Studio projects, "Config" for C++Builder projects. The kind of project
// is told by the file name's extension.
BuildPlan ReadProject(const std::string& path, const NameValues& properties);

BuildPlan ReadVcxproj(const std::string& path, const util::XmlDocument& doc,
                      const NameValues& properties);
BuildPlan ReadVcproj(const std::string& path, const util::XmlDocument& doc,
                     const NameValues& properties);
BuildPlan ReadCbproj(const std::string& path, const util::XmlDocument& doc,
                     const NameValues& properties);

}  // namespace QN::msbuild
