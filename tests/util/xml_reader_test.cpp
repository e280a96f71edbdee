/*
 * Checks that ParseXml turns text into a document with its declaration fields and a tree of
 * elements, each with attributes, text, children and the line it starts on. It also checks that
 * malformed input throws XmlError. A table of malformed texts drives one parameterised test, which
 * checks both the reported line and a message that must begin with "line N: ". Other tests cover a
 * byte-order mark with CRLF, reference and CDATA decoding, the three kinds of line end, deep
 * nesting, and reading from a file.
 */
#include "util/xml_reader.h"
#include "target_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using QN::util::ParseXml;
using QN::util::XmlError;

namespace {

// The shape of a Visual Studio project file as the tool chain writes it: byte-order mark, a
// Windows-1252 declaration, CRLF line ends, an element whose closing tag stands on its own line.
constexpr char kProject[] =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
    "<!-- written by a tool -->\r\n"
    "<VisualStudioProject ProjectType=\"Visual C++\" Name=\"sim\">\r\n"
    "\t<Tool Name=\"VCCLCompilerTool\" "
    "AdditionalIncludeDirectories=\"&quot;C:\\R&amp;D&quot;;x\"/>\r\n"
    "\t<Files>\r\n"
    "\t\t<File RelativePath=\".\\dllmacro.cpp\">\r\n"
    "\t\t</File>\r\n"
    "\t\t<File RelativePath=\".\\Counter.cpp\"/>\r\n"
    "\t</Files>\r\n"
    "\t<Deps>a.lib;b.lib\r\n"
    "</Deps>\r\n"
    "</VisualStudioProject>\r\n";

}  // namespace

TEST(XmlReader, ReadsAProjectFileWithBomDeclarationAndCrlf) {
    const auto doc = ParseXml(kProject);
    EXPECT_TRUE(doc.hasDeclaration);
    EXPECT_EQ(doc.version, "1.0");
    EXPECT_EQ(doc.encoding, "Windows-1252");
    const auto& root = doc.root;
    EXPECT_EQ(root.name, "VisualStudioProject");
    EXPECT_EQ(root.line, 3);
    ASSERT_NE(root.Attribute("Name"), nullptr);
    EXPECT_EQ(*root.Attribute("Name"), "sim");
    EXPECT_EQ(root.Attribute("Missing"), nullptr);

    const auto* tool = root.Child("Tool");
    ASSERT_NE(tool, nullptr);
    // Only &quot; and &amp; are decoded; backslashes are plain characters, so the value is
    // "C:\R&D";x.
    EXPECT_EQ(*tool->Attribute("AdditionalIncludeDirectories"), "\"C:\\R&D\";x");
    EXPECT_EQ(tool->line, 4);

    const auto files = root.Child("Files")->Children("File");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(*files[0]->Attribute("RelativePath"), ".\\dllmacro.cpp");
    EXPECT_EQ(*files[1]->Attribute("RelativePath"), ".\\Counter.cpp");
    EXPECT_EQ(files[1]->line, 8);

    // Character data keeps its line end, normalised to LF; trimming is the caller's choice.
    EXPECT_EQ(root.Child("Deps")->text, "a.lib;b.lib\n");
}

TEST(XmlReader, DecodesReferencesCdataAndAttributeBlanks) {
    const auto doc = ParseXml(
        "<r a='x&#9;y&#x41;\tz&#xE9;&#x1F600;' b=\"&lt;&gt;&amp;&apos;&quot;\" c=\"1\r\n2\">"
        "&lt;t&gt;<![CDATA[<not & markup>\r\n]]><?pi ignored?><!-- c -->end</r>");
    // A reference to a tab stays a tab, while a literal tab in the value becomes a space; the two
    // numeric references above 127 come out as UTF-8 sequences of two and four bytes.
    EXPECT_EQ(*doc.root.Attribute("a"), "x\tyA z\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(*doc.root.Attribute("b"), "<>&'\"");
    // A CR LF inside an attribute value becomes a single space, as a tab does.
    EXPECT_EQ(*doc.root.Attribute("c"), "1 2");
    // Decoded references, the CDATA content with its CR LF turned to LF, and the text after the
    // processing instruction and comment join into one string; those two add nothing.
    EXPECT_EQ(doc.root.text, "<t><not & markup>\nend");
    EXPECT_FALSE(doc.hasDeclaration);
    // The CDATA section, the processing instruction and the comment create no child elements.
    EXPECT_TRUE(doc.root.children.empty());
}

TEST(XmlReader, LineEndsOfAnyKindCountAsLines) {
    // CR alone, LF alone and CR LF each end one line.
    const auto doc = ParseXml("<a>\r<b/>\n<c/>\r\n<d/></a>");
    ASSERT_EQ(doc.root.children.size(), 3u);
    EXPECT_EQ(doc.root.children[0].line, 2);
    EXPECT_EQ(doc.root.children[1].line, 3);
    EXPECT_EQ(doc.root.children[2].line, 4);
    // Each of the three line ends leaves exactly one LF in the text.
    EXPECT_EQ(doc.root.text, "\n\n\n");
}

// One rejected input: its text, the line the error must name, and a fragment its message must
// contain.
struct Malformed {
    const char* text;
    int line;
    const char* says;
};

// Lets gtest name a failing row by its line and message rather than by its raw bytes.
void PrintTo(const Malformed& row, std::ostream* os) {
    *os << "line " << row.line << ": " << row.says;
}

class XmlReaderRejects : public testing::TestWithParam<Malformed> {};

TEST_P(XmlReaderRejects, WithTheLineOfTheFault) {
    const auto& row = GetParam();
    try {
        ParseXml(row.text);
        FAIL() << "accepted: " << row.text;
    } catch (const XmlError& e) {
        EXPECT_EQ(e.Line(), row.line) << e.what();
        EXPECT_NE(std::string(e.what()).find(row.says), std::string::npos) << e.what();
        // rfind from position 0 matches only at the start, so the message must begin with the line
        // prefix.
        EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(row.line) + ": ", 0), 0u)
            << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, XmlReaderRejects,
    testing::Values(
        Malformed{"", 1, "no root element"},
        Malformed{"<?xml version=\"1.0\"?>\n  ", 2, "no root element"},
        Malformed{"<a>\n<b>\n</a>", 3, "</a> closes <b> of line 2"},
        Malformed{"<a>\n<b></b>", 1, "<a> is not closed"},
        Malformed{"<a/>\n<b/>", 2, "more than one root element"},
        Malformed{"<a/>\ntext", 2, "text outside the root element"},
        Malformed{"<a x=\"1\" x=\"2\"/>", 1, "duplicate attribute x"},
        Malformed{"<a x=1/>", 1, "quoted attribute value"},
        Malformed{"<a x=\"1\"y=\"2\"/>", 1, "blank before an attribute"},
        Malformed{"<a x=\"<\"/>", 1, "'<' inside an attribute value"},
        Malformed{"<a>\nR&D</a>", 2, "'&' that starts no reference"},
        Malformed{"<a>&nbsp;</a>", 1, "unknown entity &nbsp;"},
        Malformed{"<a>&#0;</a>", 1, "character XML forbids"},
        Malformed{"<a>&#x110000;</a>", 1, "out of range"},
        Malformed{"<a>&#12a;</a>", 1, "bad character reference"},
        Malformed{"<a>\n<!-- a -- b --></a>", 2, "'--' inside a comment"},
        Malformed{"<a><!-- open</a>", 1, "unterminated comment"},
        Malformed{"<a><![CDATA[x</a>", 1, "unterminated CDATA section"},
        Malformed{"<a>]]></a>", 1, "']]>' outside a CDATA section"},
        Malformed{"<a>\x01</a>", 1, "control character 1"},
        Malformed{"\n<?xml version=\"1.0\"?><a/>", 2, "XML declaration must come first"},
        Malformed{"<?xml encoding=\"UTF-8\"?><a/>", 1, "has no version"},
        Malformed{"<?xml version=\"1.0\" standalone=\"yes\" encoding=\"x\"?><a/>", 1,
                  "unexpected 'encoding'"},
        Malformed{"<!DOCTYPE a><a/>", 1, "document type declarations are not supported"},
        Malformed{"<1a/>", 1, "expected a name"},
        Malformed{"<a\n", 1, "unterminated start tag <a>"},
        Malformed{"\xEF\xBB\xBF\xEF\xBB\xBF<a/>", 1, "text outside the root element"}));

TEST(XmlReader, RejectsNestingDeepEnoughToExhaustTheStack) {
    std::string text;
    // At 100000 nested open tags the parse must end in XmlError, not a crash.
    for (int i = 0; i < 100000; ++i) text += "<a>";
    EXPECT_THROW(ParseXml(text), XmlError);
}

TEST(XmlReader, ReadsFilesAndReportsOnesThatCannotBeRead) {
    const auto path = std::filesystem::path(ORN_TEST_BINARY_DIR) / "xml_reader_test.xml";
    {
        // Binary mode writes the CRLF line ends unchanged; the inner scope closes the stream
        // before the file is read.
        std::ofstream out(path, std::ios::binary);
        out << kProject;
    }
    EXPECT_EQ(QN::util::ReadXmlFile(path.string()).root.name, "VisualStudioProject");
    std::filesystem::remove(path);
    // Once the file is removed, reading the same path must throw QN::Exception.
    EXPECT_THROW(QN::util::ReadXmlFile(path.string()), QN::Exception);
}
