#pragma once

#include <string>

// Text rules shared by every IDE file writer.
namespace QN::Designer {

// The UTF-8 byte-order mark that the Visual Studio 2010 and C++Builder files (and the Visual
// Studio 2005/2008 library project) begin with.
inline constexpr const char* kBom = "\xEF\xBB\xBF";

// The MSBuild project namespace that every MSBuild project file declares.
inline constexpr const char* kMSBuildNamespace =
    "http://schemas.microsoft.com/developer/msbuild/2003";

// Escapes & < > " for use inside XML text and attribute values. Any other character, including
// ' $ % @ ; (users write $(Macro) on purpose), passes unchanged.
std::string XmlEscape(const std::string& text);

// A folder or file as one item of a ";"-separated list (folders, libraries): enclosed in double
// quotes, each double quote within doubled. Not yet XML-escaped.
std::string QuotedListItem(const std::string& item);

// The item as it stands when it holds no ";" and no double quote (so that plain folders keep the
// text they always had), else QuotedListItem.
std::string ListItem(const std::string& item);

}  // namespace QN::Designer
