#pragma once

#include "designer/ide/ide_context.h"
#include "designer/model/orn_designer_common.h"

#include <ostream>
#include <string>
#include <vector>

// Pieces that the Visual Studio 2005/2008 library and test projects share.
namespace QN::Designer {

// VisualCpp2008 is Visual Studio 2008; every other kind that reaches these writers is written as 2005.
inline bool IsVs2008(CompilerKind kind) { return kind == CompilerKind::VisualCpp2008; }
inline std::string VcprojVersion(CompilerKind kind) { return IsVs2008(kind) ? "9.00" : "8.00"; }
inline std::string VcprojTag(CompilerKind kind) { return IsVs2008(kind) ? "VC9" : "VC8"; }

// From the XML declaration to the opening of the configurations.
void WriteVcprojHead(std::ostream& out, const std::string& name, const std::string& uuid,
                     CompilerKind kind);

// The list-valued attribute values of configuration c; the folder lists wrap each folder in a
// literal "&quot;". The library-folder value names the library project's own output folder after
// the kernel's when withOwnOutput is set (the test projects).
std::string VcprojIncludeFolders(const IdeContext& context, unsigned c);
std::string VcprojDefines(const IdeContext& context, unsigned c, const std::string& fixedDefines);
std::string VcprojLibraryFolders(const IdeContext& context, unsigned c, CompilerKind kind,
                                 bool withOwnOutput);
std::string VcprojDependencies(const IdeContext& context, unsigned c);

// The file list with its three filters, from the closing of the configurations to the end.
// The identifiers are made in filter order: Source, Header, Resource.
void WriteVcprojTail(std::ostream& out, const std::vector<std::string>& sources,
                     const std::vector<std::string>& headers,
                     const std::vector<std::string>& filterIds);

}  // namespace QN::Designer
