/*
 * Evaluates a parsed project document into properties, item-definition metadata and items, then
 * answers queries about them. The constructor walks the root's groups in three passes. Their order
 * lets definitions and items use every property, and lets items copy finished definitions. Each
 * group, entry and metadata element must first pass its Condition, which ConditionReader reads,
 * expanding quoted operands through the same project. One expansion routine serves both project
 * values and plain macro tables; only the way a $(Name) is looked up differs.
 */
#include "tools/msbuild/project_evaluator.h"

#include "util/paths.h"
#include "util/strings.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

namespace QN::msbuild {

// Orders names as if both were upper-cased ASCII, so "Debug" and "DEBUG" are one map key. When one
// name is the other's prefix, the shorter sorts first, e.g. "Lib" before "LibDir".
bool CaseLess::operator()(const std::string& a, const std::string& b) const {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = util::ToUpperAscii(a[i]);
        const char y = util::ToUpperAscii(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

namespace {

// $(Name) takes the value that `property` finds, else the environment variable, else "";
// %(Name) takes the metadata value, or "" without metadata.
template <typename PropertyLookup>
std::string ExpandWith(const std::string& text, PropertyLookup property,
                       const NameValues* metadata) {
    // A name runs to the first ")" without nesting, so "$(A$(B))" looks up "A$(B" and then copies
    // the last ")" literally. A "$" or "%" not followed by "(", or a "(" with no later ")", is
    // copied as it stands.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '$' || c == '%') && i + 1 < text.size() && text[i + 1] == '(') {
            const size_t end = text.find(')', i + 2);
            if (end != std::string::npos) {
                const std::string name = text.substr(i + 2, end - i - 2);
                // Metadata never falls back to the environment: with no map, as from ExpandMacros,
                // or with no entry, the reference simply vanishes.
                if (c == '%') {
                    if (metadata) {
                        const auto it = metadata->find(name);
                        if (it != metadata->end()) out += it->second;
                    }
                } else if (const std::optional<std::string> value = property(name)) {
                    out += *value;
                } else if (const char* env = std::getenv(name.c_str())) {
                    out += env;
                }
                i = end;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string Lookup(const NameValues& values, const std::string& name) {
    const auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

// As deep as the XML reader lets elements nest: far beyond any condition a person writes, and
// shallow enough that a hostile project cannot exhaust the stack (each level costs a few frames).
constexpr int kMaxConditionDepth = 256;

// At most this much of a condition goes into a message: a condition may be megabytes long.
constexpr size_t kConditionShownInMessage = 80;

// A 200-character condition shows as its first 80 characters followed by "...".
std::string Shown(std::string_view condition) {
    if (condition.size() <= kConditionShownInMessage) return std::string(condition);
    return std::string(condition.substr(0, kConditionShownInMessage)) + "...";
}

// A condition in MSBuild's small language: comparisons of quoted texts with == and !=, joined by
// "and" and "or", grouped in parentheses, negated with "!", and the function Exists('path').
class ConditionReader {
public:
    // Holds references to the project and to the text, so both must outlive the reader; the
    // position only moves forward.
    ConditionReader(const EvaluatedProject& project, std::string_view text)
        : project_(project), text_(text) {}

    bool Read() {
        const bool value = Or();
        SkipBlanks();
        // Anything left after a complete expression is an error, e.g. the trailing 'b' in
        // "'a'=='a' 'b'".
        if (pos_ != text_.size()) Fail();
        return value;
    }

private:
    const EvaluatedProject& project_;
    std::string_view text_;
    size_t pos_ = 0;
    int depth_ = 0;  // the parentheses and "!" open around the current position

    [[noreturn]] void Fail() const {
        throw QN::Exception("cannot evaluate the condition " + Shown(text_));
    }

    // One more level of parentheses or "!" while it lives.
    class Nested {
    public:
        explicit Nested(ConditionReader& reader) : reader_(reader) {
            // Each "!" or "(" on the way down costs one level, so 257 "!" in a row throw here. The
            // throw ends the whole Read, so the level it left counted is never used again.
            if (++reader_.depth_ > kMaxConditionDepth) {
                throw QN::Exception("the condition nests parentheses and \"!\" more than " +
                                    std::to_string(kMaxConditionDepth) +
                                    " deep: " + Shown(reader_.text_));
            }
        }
        ~Nested() { --reader_.depth_; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;

    private:
        ConditionReader& reader_;
    };

    void SkipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\r' || text_[pos_] == '\n'))
            ++pos_;
    }

    // The keyword at the current position, when it stands as a word of its own.
    bool TakeKeyword(std::string_view word) {
        SkipBlanks();
        if (text_.size() - pos_ < word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i) {
            if (util::ToUpperAscii(text_[pos_ + i]) != util::ToUpperAscii(word[i])) return false;
        }
        const size_t end = pos_ + word.size();
        // A following identifier character makes the match part of a longer word: "order" is not
        // "or", and "existsX" is read as a bare operand.
        if (end < text_.size() && util::IsIdentifierChar(text_[end])) return false;
        pos_ = end;
        return true;
    }

    bool Take(std::string_view symbol) {
        SkipBlanks();
        if (text_.substr(pos_, symbol.size()) != symbol) return false;
        pos_ += symbol.size();
        return true;
    }

    bool Or() {
        // Or calls And, so "and" binds tighter: "x or y and z" is x or (y and z). Each right
        // operand is read before it is combined, so its text is always consumed; short-circuiting
        // would leave it unread, and Read would then fail on the leftover.
        bool value = And();
        while (TakeKeyword("or")) value = And() || value;
        return value;
    }

    bool And() {
        bool value = Unary();
        while (TakeKeyword("and")) value = Unary() && value;
        return value;
    }

    bool Unary() {
        // A "!" applies to the next unary term only, so "!'a'=='b' and x" negates just the
        // comparison.
        if (Take("!")) {
            const Nested nested(*this);
            return !Unary();
        }
        if (Take("(")) {
            const Nested nested(*this);
            const bool value = Or();
            if (!Take(")")) Fail();
            return value;
        }
        if (TakeKeyword("exists")) {
            if (!Take("(")) Fail();
            std::string path = Operand();
            if (!Take(")")) Fail();
            // The quoted path was already expanded by Operand. An empty result, e.g.
            // Exists('$(Unset)'), is false without touching the file system.
            path = util::HostPath(path);
            if (path.empty()) return false;
            std::filesystem::path p(path);
            // A relative path is taken from the project's folder. When MSBuildProjectDirectory is
            // unset, joining with "" leaves the path relative to the working directory.
            if (p.is_relative())
                p = std::filesystem::path(project_.Property("MSBuildProjectDirectory")) / p;
            std::error_code ec;
            return std::filesystem::exists(p, ec);
        }
        // A bare left operand such as true stays unexpanded. Comparisons ignore ASCII case, so
        // 'Debug'=='DEBUG' holds.
        const std::string left = Operand();
        if (Take("==")) return util::EqualsIgnoringAsciiCase(left, Operand());
        if (Take("!=")) return !util::EqualsIgnoringAsciiCase(left, Operand());
        if (util::EqualsIgnoringAsciiCase(left, "true")) return true;
        if (util::EqualsIgnoringAsciiCase(left, "false")) return false;
        // Fail never returns, so no value follows it; a lone operand such as 'yes' ends here.
        Fail();
    }

    // A quoted text with its properties expanded, or a bare word.
    std::string Operand() {
        SkipBlanks();
        // Quoted text runs to the next single quote with no escape. It is expanded without
        // metadata, so any %(Name) in it becomes "".
        if (pos_ < text_.size() && text_[pos_] == '\'') {
            const size_t end = text_.find('\'', pos_ + 1);
            if (end == std::string_view::npos) Fail();
            const std::string raw(text_.substr(pos_ + 1, end - pos_ - 1));
            pos_ = end + 1;
            return project_.Expand(raw);
        }
        const size_t start = pos_;
        // Bare words take identifier characters and dots, e.g. true or 4.0; a position holding
        // neither, such as "=", fails.
        while (pos_ < text_.size() && (util::IsIdentifierChar(text_[pos_]) || text_[pos_] == '.'))
            ++pos_;
        if (pos_ == start) Fail();
        return std::string(text_.substr(start, pos_ - start));
    }
};

}  // namespace

// Properties come first so that definitions and items can use them. Definitions come before items
// so that each item starts from its type's completed defaults.
EvaluatedProject::EvaluatedProject(const util::XmlElement& root, NameValues globals,
                                   NameValues initial)
    : globals_(std::move(globals)), properties_(std::move(initial)) {
    EvaluateProperties(root);
    EvaluateDefinitions(root);
    EvaluateItems(root);
}

std::string EvaluatedProject::Property(const std::string& name) const {
    const auto global = globals_.find(name);
    if (global != globals_.end()) return global->second;
    return Lookup(properties_, name);
}

// Lets Expand tell a property set to "" from an unset one, so only the unset one falls back to the
// environment.
bool EvaluatedProject::HasProperty(const std::string& name) const {
    return globals_.count(name) != 0 || properties_.count(name) != 0;
}

std::string EvaluatedProject::Definition(const std::string& itemType,
                                         const std::string& name) const {
    const auto it = definitions_.find(itemType);
    return it == definitions_.end() ? std::string() : Lookup(it->second, name);
}

std::vector<Item> EvaluatedProject::Items(const std::string& itemType) const {
    std::vector<Item> found;
    for (const auto& item : items_) {
        if (util::EqualsIgnoringAsciiCase(item.type, itemType)) found.push_back(item);
    }
    return found;
}

std::string EvaluatedProject::Expand(const std::string& text, const NameValues* metadata) const {
    return ExpandWith(
        text,
        [this](const std::string& name) {
            return HasProperty(name) ? std::optional(Property(name)) : std::nullopt;
        },
        metadata);
}

std::string ExpandMacros(const std::string& text, const NameValues& values) {
    return ExpandWith(
        text,
        [&values](const std::string& name) {
            const auto it = values.find(name);
            return it == values.end() ? std::nullopt : std::optional(it->second);
        },
        nullptr);
}

bool EvaluatedProject::Holds(const std::string& condition) const {
    // Only blanks and line ends count as empty, so "  " holds without being parsed.
    if (condition.find_first_not_of(" \t\r\n") == std::string::npos) return true;
    return ConditionReader(*this, condition).Read();
}

bool EvaluatedProject::ElementHolds(const util::XmlElement& element) const {
    const std::string* condition = element.Attribute("Condition");
    if (!condition) return true;
    try {
        return Holds(*condition);
    } catch (const QN::Exception& e) {
        throw QN::Exception("line " + std::to_string(element.line) + ": " + e.Message());
    }
}

void EvaluatedProject::EvaluateProperties(const util::XmlElement& root) {
    for (const auto& group : root.Children("PropertyGroup")) {
        if (!ElementHolds(*group)) continue;
        for (const auto& property : group->children) {
            if (!ElementHolds(property)) continue;
            // Command-line properties win over the project's, as in MSBuild.
            if (globals_.count(property.name)) continue;
            // Each value is expanded when read, against the properties set so far, so
            // <Defs>$(Defs);B</Defs> after Defs=A stores "A;B".
            properties_[property.name] = Expand(property.text);
        }
    }
}

void EvaluatedProject::EvaluateDefinitions(const util::XmlElement& root) {
    for (const auto& group : root.Children("ItemDefinitionGroup")) {
        if (!ElementHolds(*group)) continue;
        for (const auto& definition : group->children) {
            if (!ElementHolds(definition)) continue;
            // The entry is created even when none of its metadata holds, and groups naming the
            // same type add to one map.
            NameValues& metadata = definitions_[definition.name];
            for (const auto& value : definition.children) {
                if (!ElementHolds(value)) continue;
                // Passing the map being built lets %(Name) read its earlier value, e.g.
                // "X;%(PreprocessorDefinitions)" puts X in front of it.
                metadata[value.name] = Expand(value.text, &metadata);
            }
        }
    }
}

void EvaluatedProject::EvaluateItems(const util::XmlElement& root) {
    for (const auto& group : root.Children("ItemGroup")) {
        if (!ElementHolds(*group)) continue;
        for (const auto& element : group->children) {
            if (!ElementHolds(element)) continue;
            const std::string* include = element.Attribute("Include");
            if (!include) continue;
            NameValues metadata;
            const auto defined = definitions_.find(element.name);
            // Each item starts from a copy of its type's definitions, which its own metadata may
            // override or extend through %(Name).
            if (defined != definitions_.end()) metadata = defined->second;
            for (const auto& value : element.children) {
                if (ElementHolds(value)) metadata[value.name] = Expand(value.text, &metadata);
            }
            // Include is expanded before splitting, so a property holding "a.cpp;b.cpp" yields two
            // items. Entries are trimmed, blank ones such as after a final ";" are skipped,
            // wildcards stay as written, and every entry gets the same metadata.
            for (const auto& entry : util::SplitString(Expand(*include), ';')) {
                const size_t first = entry.find_first_not_of(" \t\r\n");
                if (first == std::string::npos) continue;
                const size_t last = entry.find_last_not_of(" \t\r\n");
                items_.push_back(
                    Item{element.name, entry.substr(first, last - first + 1), metadata});
            }
        }
    }
}

}  // namespace QN::msbuild
