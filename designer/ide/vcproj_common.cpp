/*
 * Writes the shared pieces of a Visual Studio 2005/2008 project file and the list-valued attribute
 * values of each build configuration. A caller writes the head, then one configuration per build
 * configuration, then the tail. The head leaves the Configurations element open and the tail
 * closes it. Each list value starts with its fixed entries (the kernel's folder, then the package
 * folders) and then appends the configuration's effective items, each XML-escaped, with ";"
 * between entries.
 */
#include "designer/ide/vcproj_common.h"

#include "designer/ide/ide_text.h"

namespace QN::Designer {

void WriteVcprojHead(std::ostream& out, const std::string& name, const std::string& uuid,
                     CompilerKind kind) {
    out << "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n"
        << "<VisualStudioProject\n"
        << "  ProjectType=\"Visual C++\"\n"
        << "\tVersion=\"" << VcprojVersion(kind) << "\"\n"
        << "  Name=\"" << XmlEscape(name) << "\"\n"
        << "\tProjectGUID=\"{" << XmlEscape(uuid) << "}\"\n"
        << "\tRootNamespace=\"" << XmlEscape(name) << "\"\n";
    // Only the 2008 format gets this attribute; a 2005 head goes straight from RootNamespace to
    // Keyword.
    if (IsVs2008(kind)) out << "TargetFrameworkVersion=\"131072\"\n";
    out << "  Keyword=\"Win32Proj\" >\n"
        << "<Platforms>\n"
        << "  <Platform\tName=\"Win32\"\t/>\n"
        << "</Platforms>\n"
        << "<ToolFiles></ToolFiles>\n"
        << "  <Configurations>\n";
}

std::string VcprojIncludeFolders(const IdeContext& context, unsigned c) {
    std::string value = XmlEscape(QuotedListItem(context.ornInclude));
    for (const std::string& folder : context.packageFolders) {
        value += ";" + XmlEscape(QuotedListItem(folder));
    }
    for (const std::string& item : EffectiveItems(context.includeDirectories, c)) {
        value += ";" + XmlEscape(QuotedListItem(item));
    }
    return value;
}

// fixedDefines goes in as given and is not escaped here, so a caller that puts user text in it
// must escape that text first. With no effective defines, the result is fixedDefines unchanged.
std::string VcprojDefines(const IdeContext& context, unsigned c, const std::string& fixedDefines) {
    std::string value = fixedDefines;
    for (const std::string& item : EffectiveItems(context.defines, c)) {
        value += ';';
        value += XmlEscape(item);
    }
    return value;
}

// For VisualCpp2008 with withOwnOutput set and one package folder P, this gives
// ornLib\$(ConfigurationName); VC9\$(ConfigurationName); P\VC9\$(ConfigurationName), then the link
// items. The own-output entry is relative to the project.
std::string VcprojLibraryFolders(const IdeContext& context, unsigned c, CompilerKind kind,
                                 bool withOwnOutput) {
    const std::string output = VcprojTag(kind) + "\\$(ConfigurationName)";
    std::string value = XmlEscape(QuotedListItem(context.ornLib + "\\$(ConfigurationName)"));
    if (withOwnOutput) value += ";" + XmlEscape(QuotedListItem(output));
    for (const std::string& folder : context.packageFolders) {
        value += ";" + XmlEscape(QuotedListItem(folder + "\\" + output));
    }
    for (const std::string& item : EffectiveItems(context.linkDirectories, c)) {
        value += ";" + XmlEscape(QuotedListItem(item));
    }
    return value;
}

// The result is space-separated rather than ";"-separated, and each entry, including the last, is
// followed by a space. With no dependencies the result is empty.
std::string VcprojDependencies(const IdeContext& context, unsigned c) {
    std::string value;
    for (const std::string& item : EffectiveItems(context.dependencies, c)) {
        value += XmlEscape(QuotedListItem(item)) + " ";
    }
    return value;
}

// filterIds must hold at least three identifiers, because at() throws std::out_of_range otherwise.
// The Resource filter is always written empty, and ReadMe.txt is always listed after the filters.
void WriteVcprojTail(std::ostream& out, const std::vector<std::string>& sources,
                     const std::vector<std::string>& headers,
                     const std::vector<std::string>& filterIds) {
    out << "\t</Configurations>\n"
        << " \t<References></References>\n"
        << "\t<Files>\n"
        << "\t\t<Filter\tName=\"Source Files\" Filter=\"cpp;c;cxx;def;odl;idl;hpj;bat;asm;asmx\"\n"
        << "\t\t\tUniqueIdentifier=\"{" << filterIds.at(0) << "}\"\t>\n";
    for (const std::string& file : sources) {
        out << "\t\t\t<File RelativePath=\".\\" << XmlEscape(file) << "\" />\n";
    }
    out << " \t\t</Filter>\n"
        << "\t\t<Filter\tName=\"Header Files\" Filter=\"h;hpp;hxx;hm;inl;inc;xsd\"\n"
        << "\t\t\tUniqueIdentifier=\"{" << filterIds.at(1) << "}\"\t>\n";
    for (const std::string& file : headers) {
        out << "\t\t\t<File RelativePath=\".\\" << XmlEscape(file) << "\" />\n";
    }
    out << " \t\t</Filter>\n"
        << "\t\t<Filter\tName=\"Resource Files\"\n"
        << "          Filter=\"rc;ico;cur;bmp;dlg;rc2;rct;bin;rgs;gif;jpg;jpeg;jpe;resx\"\n"
        << "\t\t\tUniqueIdentifier=\"{" << filterIds.at(2) << "}\"\t>\n"
        << " \t\t</Filter>\n"
        << "\t\t<File RelativePath=\".\\ReadMe.txt\" />\n"
        << "\t</Files>\n"
        << "\t<Globals></Globals>\n"
        << "</VisualStudioProject>";
}

}  // namespace QN::Designer
