#pragma once

// A small, strict reader for the XML that the designer and the Windows tool chains write: project,
// filter and user files. It builds a tree of elements in memory and rejects anything that is not
// well-formed, so that a test can tell a broken file from a good one and a tool never builds from
// half a file.
//
// Supported: the XML declaration, elements, attributes, character data, comments, CDATA sections,
// processing instructions (skipped), the five predefined entities and character references.
// A leading UTF-8 byte-order mark is skipped. Line ends are normalised to "\n" as XML prescribes.
// Not supported: document type declarations (rejected) and any encoding but bytes as they stand
// (the declared encoding is reported, never applied).

#include "platform/exception.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace QN::util {

// A document that is not well-formed. The message starts with "line N: ".
class XmlError : public QN::Exception {
public:
    XmlError(int line, const std::string& what);
    int Line() const noexcept { return line_; }

private:
    int line_;
};

struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;  // in document order
    std::vector<XmlElement> children;                             // in document order
    std::string text;  // all character data directly inside this element, joined, untrimmed
    int line = 0;      // line of the start tag, from 1

    // The attribute's value, or null when the element has no such attribute.
    const std::string* Attribute(std::string_view attributeName) const;
    // The first child element of that name, or null.
    const XmlElement* Child(std::string_view childName) const;
    // Every child element of that name, in document order (pointers into `children`).
    std::vector<const XmlElement*> Children(std::string_view childName) const;
};

struct XmlDocument {
    bool hasDeclaration = false;
    std::string version;   // from the declaration; empty without one
    std::string encoding;  // from the declaration; empty when not given
    XmlElement root;
};

// Parses a whole document. Throws XmlError when it is not well-formed.
XmlDocument ParseXml(std::string_view text);

// Reads and parses a file. Throws XmlError for a malformed file and QN::Exception when the file
// cannot be read.
XmlDocument ReadXmlFile(const std::string& path);

}  // namespace QN::util
