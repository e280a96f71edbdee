/*
 * A small XML reader that turns text into an XmlDocument tree in one forward pass, with
 * ReadXmlFile reading a file's bytes into ParseXml first. Parser holds only a position that moves
 * forward. Document takes an optional byte order mark and declaration, then Misc around a single
 * root Element. Element reads the start tag's attributes and hands over to Content, which recurses
 * into child elements up to kMaxDepth levels. Text is gathered with references resolved and line
 * ends made "\n", and each error throws XmlError with the line that LineAt counts.
 */
#include "util/xml_reader.h"

#include "platform/exception.h"
#include "platform/file_read.h"

#include <sstream>

namespace QN::util {

// The message is prefixed "line N: ", and the number is also kept apart for callers.
XmlError::XmlError(int line, const std::string& what)
    : QN::Exception("line " + std::to_string(line) + ": " + what), line_(line) {}

// Linear scan that returns the first attribute of that name, or nullptr when there is none;
// Element refuses duplicates, so a parsed element has at most one match.
const std::string* XmlElement::Attribute(std::string_view attributeName) const {
    for (const auto& [key, value] : attributes) {
        if (key == attributeName) return &value;
    }
    return nullptr;
}

// The first child of that name in document order, or nullptr.
const XmlElement* XmlElement::Child(std::string_view childName) const {
    for (const auto& child : children) {
        if (child.name == childName) return &child;
    }
    return nullptr;
}

// Every child of that name in document order; the vector is empty when none match.
std::vector<const XmlElement*> XmlElement::Children(std::string_view childName) const {
    std::vector<const XmlElement*> found;
    for (const auto& child : children) {
        if (child.name == childName) found.push_back(&child);
    }
    return found;
}

namespace {

// Deep enough for any project file; shallow enough that a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 256;

// Only these four bytes are blanks; vertical tab and form feed are not.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes from 0x80 up belong to multi-byte characters; they are accepted in names as they stand.
bool IsNameStart(char c) {
    // Cast to unsigned so that bytes from 0x80 up compare as large rather than negative.
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}

// Digits, '-' and '.' may follow the first byte only: "a1" is a name, "1a" is not.
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Surrogates (0xD800 to 0xDFFF), 0xFFFE, 0xFFFF and controls other than tab, LF and CR are
// refused.
bool IsXmlChar(unsigned long c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Encodes c in one to four bytes; Reference has already bounded c at 0x10FFFF. For example, 0xE9
// gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, unsigned long c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    XmlDocument Document() {
        XmlDocument doc;
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        // A declaration needs a blank after "<?xml". "<?xml?>" therefore reaches
        // ProcessingInstruction and fails there, while "<?xml-x ...?>" is an ordinary instruction.
        if (LooksAt("<?xml") && pos_ + 5 < text_.size() && IsSpace(text_[pos_ + 5])) {
            Declaration(doc);
        }
        Misc();
        // Empty or blank-only text.
        if (AtEnd()) Fail("no root element");
        if (!LooksAt("<")) Fail("text outside the root element");
        Element(doc.root, 0);
        Misc();
        if (!AtEnd()) {
            Fail(LooksAt("<") ? "more than one root element" : "text outside the root element");
        }
        return doc;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
    // Line numbers are counted lazily up to the furthest position asked for; the parser only moves
    // forward, so each byte is counted once.
    size_t countedTo_ = 0;
    int countedLine_ = 1;

    int LineAt(size_t pos) {
        // Only positions behind the counted mark are recounted from the start.
        if (pos < countedTo_) {  // only for an error at an earlier start position
            int line = 1;
            for (size_t i = 0; i < pos; ++i) {
                if (text_[i] == '\n' ||
                    (text_[i] == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n')))
                    ++line;
            }
            return line;
        }
        for (; countedTo_ < pos && countedTo_ < text_.size(); ++countedTo_) {
            const char c = text_[countedTo_];
            if (c == '\n' ||
                (c == '\r' && (countedTo_ + 1 >= text_.size() || text_[countedTo_ + 1] != '\n'))) {
                ++countedLine_;
            }
        }
        return countedLine_;
    }

    [[noreturn]] void Fail(const std::string& what) { FailAt(pos_, what); }
    // FailAt takes a construct's start, so an unterminated comment or tag reports where it began,
    // not the end of the text.
    [[noreturn]] void FailAt(size_t pos, const std::string& what) {
        throw XmlError(LineAt(pos), what);
    }

    bool AtEnd() const { return pos_ >= text_.size(); }
    // substr clamps at the end, so near the end this gives false without reading past it.
    bool LooksAt(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }
    // Gives NUL at the end, which no caller accepts as a quote or a name byte.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    void Expect(std::string_view s, const char* what) {
        if (!LooksAt(s)) Fail(std::string("expected ") + what);
        pos_ += s.size();
    }

    // Returns whether any blank was passed; callers use this to require blanks between fields and
    // attributes.
    bool SkipSpace() {
        const size_t start = pos_;
        while (!AtEnd() && IsSpace(text_[pos_])) ++pos_;
        return pos_ != start;
    }

    // Rejects the control characters that XML forbids anywhere in a document.
    void CheckChar(char c) {
        const auto u = static_cast<unsigned char>(c);
        // Tab, LF and CR pass, and 0x7F and bytes from 0x80 up are not checked here.
        if (u < 0x20 && !IsSpace(c))
            Fail("control character " + std::to_string(u) + " is not allowed");
    }

    std::string Name() {
        if (AtEnd() || !IsNameStart(text_[pos_])) Fail("expected a name");
        const size_t start = pos_;
        while (!AtEnd() && IsNameChar(text_[pos_])) ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    // Everything up to `end`, which is consumed; `what` names the construct for the error.
    std::string_view Until(std::string_view end, const char* what) {
        // pos_ is set to each byte in turn so that an error names that byte's line. pos_ then ends
        // past the end marker, and the body returned is a view into text_.
        const size_t found = text_.find(end, pos_);
        if (found == std::string_view::npos) Fail(std::string("unterminated ") + what);
        const size_t bodyStart = pos_;
        const std::string_view body = text_.substr(bodyStart, found - bodyStart);
        for (size_t i = 0; i < body.size(); ++i) {
            pos_ = bodyStart + i;
            CheckChar(body[i]);
        }
        pos_ = found + end.size();
        return body;
    }

    void Declaration(XmlDocument& doc) {
        const size_t start = pos_;
        pos_ += 5;
        doc.hasDeclaration = true;
        std::vector<std::pair<std::string, std::string>> fields;
        while (true) {
            // A blank is needed before each field but not before "?>".
            const bool spaced = SkipSpace();
            if (LooksAt("?>")) {
                pos_ += 2;
                break;
            }
            if (AtEnd()) FailAt(start, "unterminated XML declaration");
            if (!spaced) Fail("expected a blank in the XML declaration");
            std::string key = Name();
            SkipSpace();
            Expect("=", "'=' in the XML declaration");
            SkipSpace();
            // Declaration values are taken raw, with no references.
            fields.emplace_back(std::move(key), QuotedRaw());
        }
        // The fields come in a fixed order: version, then encoding, then standalone.
        size_t i = 0;
        // version must come first and start with "1." followed by at least one more byte: "1.0"
        // passes, "1." fails.
        if (i < fields.size() && fields[i].first == "version") doc.version = fields[i++].second;
        else FailAt(start, "the XML declaration has no version");
        if (doc.version.size() < 3 || doc.version.substr(0, 2) != "1.")
            FailAt(start, "unsupported XML version " + doc.version);
        // The encoding is only recorded; the bytes are read as they are either way.
        if (i < fields.size() && fields[i].first == "encoding") doc.encoding = fields[i++].second;
        if (i < fields.size() && fields[i].first == "standalone") {
            if (fields[i].second != "yes" && fields[i].second != "no")
                FailAt(start, "bad standalone value");
            ++i;
        }
        // Leftover fields fail, including ones out of order: standalone before encoding leaves
        // encoding over.
        if (i < fields.size())
            FailAt(start, "unexpected '" + fields[i].first + "' in the XML declaration");
    }

    // A quoted value without references (declaration fields).
    std::string QuotedRaw() {
        // Either quote may open a value, and the other quote may appear inside it.
        const char quote = Peek();
        if (quote != '"' && quote != '\'') Fail("expected a quoted value");
        ++pos_;
        const size_t start = pos_;
        while (!AtEnd() && text_[pos_] != quote) ++pos_;
        if (AtEnd()) Fail("unterminated quoted value");
        ++pos_;
        return std::string(text_.substr(start, pos_ - 1 - start));
    }

    // Comments, processing instructions and blanks between the top-level constructs.
    void Misc() {
        while (true) {
            SkipSpace();
            if (LooksAt("<!--")) Comment();
            else if (LooksAt("<?")) ProcessingInstruction();
            else if (LooksAt("<!DOCTYPE")) Fail("document type declarations are not supported");
            else return;
        }
    }

    void Comment() {
        const size_t start = pos_;
        pos_ += 4;
        // After the first "--", only '>' may follow, so "--" inside a comment fails and so does
        // "--->".
        Until("--", "comment");
        if (!LooksAt(">")) FailAt(start, "'--' inside a comment");
        ++pos_;
    }

    void ProcessingInstruction() {
        pos_ += 2;
        const std::string target = Name();
        // Setting bit 0x20 lowers ASCII letters, so "xml" in any case is refused as a target.
        if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
            (target[2] | 0x20) == 'l') {
            Fail("the XML declaration must come first");
        }
        // The target must be followed by "?>" or by a blank.
        if (!LooksAt("?>") && !SkipSpace()) Fail("expected a blank after the instruction's name");
        Until("?>", "processing instruction");
    }

    // Appends the character that the reference at pos_ ('&') stands for.
    void Reference(std::string& out) {
        const size_t start = pos_;
        ++pos_;
        // The ';' must come within 12 bytes, so a bare '&' fails at the '&' itself.
        const size_t semi = text_.find(';', pos_);
        if (semi == std::string_view::npos || semi - pos_ > 12)
            FailAt(start, "'&' that starts no reference");
        const std::string_view ref = text_.substr(pos_, semi - pos_);
        pos_ = semi + 1;
        if (ref == "lt") out += '<';
        else if (ref == "gt") out += '>';
        else if (ref == "amp") out += '&';
        else if (ref == "apos") out += '\'';
        else if (ref == "quot") out += '"';
        else if (ref.size() >= 2 && ref[0] == '#') {
            // Only a lower-case 'x' marks hex; in "&#X41;" the 'X' fails as a digit.
            const bool hex = ref[1] == 'x';
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            if (digits.empty()) FailAt(start, "empty character reference");
            unsigned long code = 0;
            for (const char d : digits) {
                int v;
                if (d >= '0' && d <= '9') v = d - '0';
                else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
                else FailAt(start, "bad character reference &" + std::string(ref) + ";");
                code = code * (hex ? 16 : 10) + static_cast<unsigned long>(v);
                // Checking on each digit keeps code from growing past the range however many
                // digits follow.
                if (code > 0x10FFFF) FailAt(start, "character reference out of range");
            }
            // Refuses references such as "&#0;" and "&#xD800;".
            if (!IsXmlChar(code)) FailAt(start, "character reference to a character XML forbids");
            AppendUtf8(out, code);
        } else {
            FailAt(start, "unknown entity &" + std::string(ref) + ";");
        }
    }

    // A line end in the source, any of CR LF, CR and LF, becomes one "\n".
    void LineEnd(std::string& out) {
        // CR LF is consumed as a single line end.
        if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
        ++pos_;
        out += '\n';
    }

    std::string AttributeValue() {
        const char quote = Peek();
        if (quote != '"' && quote != '\'') Fail("expected a quoted attribute value");
        ++pos_;
        std::string value;
        while (true) {
            if (AtEnd()) Fail("unterminated attribute value");
            const char c = text_[pos_];
            if (c == quote) break;
            if (c == '<') Fail("'<' inside an attribute value");
            if (c == '&') {
                Reference(value);
                continue;
            }
            CheckChar(c);
            // Literal blanks of any kind become spaces; referenced ones stay as they are.
            if (c == '\r' || c == '\n') {
                std::string ignored;
                LineEnd(ignored);
                value += ' ';
                continue;
            }
            value += c == '\t' ? ' ' : c;
            ++pos_;
        }
        // Passes the closing quote.
        ++pos_;
        return value;
    }

    void Element(XmlElement& element, int depth) {
        // The root is depth 0, so 257 nested levels pass and the 258th fails.
        if (depth > kMaxDepth) Fail("elements nested too deeply");
        const size_t start = pos_;
        // start is kept so that unterminated-tag and unclosed-element errors point at this '<'.
        element.line = LineAt(pos_);
        ++pos_;  // '<'
        element.name = Name();
        while (true) {
            const bool spaced = SkipSpace();
            // "/>" ends an empty element without Content.
            if (LooksAt("/>")) {
                pos_ += 2;
                return;
            }
            if (LooksAt(">")) {
                ++pos_;
                break;
            }
            if (AtEnd()) FailAt(start, "unterminated start tag <" + element.name + ">");
            // Each attribute needs a blank before it: "<a b='1'c='2'>" fails.
            if (!spaced) Fail("expected a blank before an attribute");
            const size_t at = pos_;
            std::string key = Name();
            SkipSpace();
            Expect("=", "'=' after an attribute name");
            SkipSpace();
            std::string value = AttributeValue();
            // Checked once the value is read, but reported at the name's position.
            if (element.Attribute(key)) FailAt(at, "duplicate attribute " + key);
            element.attributes.emplace_back(std::move(key), std::move(value));
        }
        Content(element, depth, start);
    }

    void Content(XmlElement& element, int depth, size_t start) {
        while (true) {
            // Reported at the start tag that was never closed.
            if (AtEnd()) FailAt(start, "element <" + element.name + "> is not closed");
            const char c = text_[pos_];
            if (c == '<') {
                if (LooksAt("</")) {
                    pos_ += 2;
                    const size_t at = pos_;
                    const std::string name = Name();
                    // The end tag must match exactly, case included, and the error names the open
                    // element's line.
                    if (name != element.name) {
                        FailAt(at, "</" + name + "> closes <" + element.name + "> of line " +
                                       std::to_string(element.line));
                    }
                    // Blanks are allowed between the end tag's name and '>'.
                    SkipSpace();
                    Expect(">", "'>' to end the end tag");
                    return;
                }
                if (LooksAt("<!--")) Comment();
                else if (LooksAt("<![CDATA[")) {
                    pos_ += 9;
                    // CDATA text is taken without references, but its line ends are made "\n" like
                    // other text.
                    const std::string_view body = Until("]]>", "CDATA section");
                    for (size_t i = 0; i < body.size(); ++i) {
                        if (body[i] == '\r') {
                            element.text += '\n';
                            if (i + 1 < body.size() && body[i + 1] == '\n') ++i;
                        } else {
                            element.text += body[i];
                        }
                    }
                } else if (LooksAt("<?")) ProcessingInstruction();
                else if (LooksAt("<!")) Fail("unexpected markup declaration");
                else {
                    // The child is added first and then filled in place by Element.
                    element.children.emplace_back();
                    Element(element.children.back(), depth + 1);
                }
            } else if (c == '&') {
                Reference(element.text);
            } else if (c == '\r' || c == '\n') {
                LineEnd(element.text);
            } else {
                // Text pieces between children all add to the one text string; "]]>" is refused in
                // plain text.
                if (LooksAt("]]>")) Fail("']]>' outside a CDATA section");
                CheckChar(c);
                element.text += c;
                ++pos_;
            }
        }
    }
};

}  // namespace

XmlDocument ParseXml(std::string_view text) { return Parser(text).Document(); }

XmlDocument ReadXmlFile(const std::string& path) {
    // The whole file is read first. A file that cannot be read throws QN::Exception with the
    // platform's reason, while parse errors come through as XmlError.
    const std::optional<std::string> content = platform::ReadFileBytes(path);
    if (!content) throw QN::Exception("Cannot read " + path + ": " + platform::ReadFailureReason());
    return ParseXml(*content);
}

}  // namespace QN::util
