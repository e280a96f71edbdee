/*
 * Turns raw texts from project files into the lists, paths and defines of a build plan, and starts
 * and evaluates plans for the readers. Each splitter walks its text once, tracking whether it is
 * inside double quotes.
 */
#include "tools/msbuild/project_values.h"

#include "platform/exception.h"
#include "util/paths.h"
#include "util/strings.h"

#include <algorithm>
#include <filesystem>

namespace QN::msbuild {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string TrimEnd(const std::string& text) {
    const size_t last = text.find_last_not_of(" \t\r\n");
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string Unquote(std::string text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = Trim(text.substr(1, text.size() - 2));
    return text;
}

}  // namespace

std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    size_t pos = 0;
    // The <= allows one more round after the last ";", so the final item is read; an empty text
    // yields nothing.
    while (pos <= text.size()) {
        while (pos < text.size() && IsBlank(text[pos])) ++pos;
        std::string item;
        bool quoted = false;
        if (pos < text.size() && text[pos] == '"') {
            quoted = true;
            // Trace "\"a\"\"b\"c ;d": the quoted part gives a"b, and the rest up to ";" adds c
            // once its trailing blank is cut, giving a"bc, then d. An unclosed quote takes the
            // rest of the text.
            for (++pos; pos < text.size(); ++pos) {
                if (text[pos] != '"') {
                    item += text[pos];
                } else if (pos + 1 < text.size() && text[pos + 1] == '"') {
                    item += '"';
                    ++pos;
                } else {
                    ++pos;
                    break;
                }
            }
        }
        const size_t end = std::min(text.find(';', pos), text.size());
        const std::string rest = text.substr(pos, end - pos);
        // Blanks count only inside the quotes: those around an item are the list's layout.
        item += quoted ? TrimEnd(rest) : Trim(rest);
        if (!item.empty()) items.push_back(std::move(item));
        // When no ";" was left this lands past the end, which ends the loop.
        pos = end + 1;
    }
    return items;
}

std::vector<std::string> SplitDefines(const std::string& text) {
    std::vector<std::string> items;
    const auto take = [&items](const std::string& piece) {
        // Unquote strips only a pair enclosing the whole define: "N=1" becomes N=1, while A="s"
        // keeps its quotes.
        std::string item = Unquote(Trim(piece));
        if (!item.empty()) items.push_back(std::move(item));
    };
    std::string piece;
    bool quoted = false;
    for (const char c : text) {
        // The quote toggles before the ";" test, so A="x;y";B splits into A="x;y" and B.
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) {
            take(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    take(piece);
    return items;
}

std::vector<std::string> SplitQuotedWords(const std::string& text) {
    std::vector<std::string> items;
    std::string current;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Inside quotes "" is one quote; outside, it opens and closes at once, so a lone ""
            // adds nothing.
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                current += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted && IsBlank(c)) {
            if (!current.empty()) items.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) items.push_back(current);
    return items;
}

std::string HostPath(const std::string& path, const std::string& base) {
    // For "obj\Debug\" normalising keeps a trailing "/", which the loop below removes, giving
    // base/obj/Debug; a bare "/" is kept.
    std::filesystem::path p(util::HostPath(path));
    if (p.is_relative()) p = std::filesystem::path(base) / p;
    std::string result = p.lexically_normal().string();
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    return result;
}

bool IsSourceFile(const std::string& path) {
    const std::string ext = util::ToUpperAscii(std::filesystem::path(path).extension().string());
    // .C also matches lower-case .c; headers such as .h are not compiled.
    return ext == ".CPP" || ext == ".CXX" || ext == ".CC" || ext == ".C";
}

std::vector<std::string> ToolChainDefines(bool sharedLibrary) {
    // Maps every __declspec(...) to default visibility, whatever its argument; _WINDLL is added
    // only for a shared library.
    std::vector<std::string> defines{"__declspec(x)=__attribute__((visibility(\"default\")))"};
    if (sharedLibrary) defines.push_back("_WINDLL");
    return defines;
}

BuildPlan StartPlan(const std::string& path, const util::XmlDocument& doc,
                    const std::string& rootName, const std::string& kind) {
    if (doc.root.name != rootName)
        throw QN::Exception(path + ": not " + kind + " (no <" + rootName + "> element)");
    BuildPlan plan;
    // A relative path resolves against the working directory; the stem names the project, e.g.
    // /w/app.vcxproj gives app.
    const std::filesystem::path absolute = std::filesystem::absolute(path).lexically_normal();
    plan.projectFile = absolute.string();
    plan.projectName = absolute.stem().string();
    return plan;
}

EvaluatedProject EvaluateProject(const std::string& path, const util::XmlDocument& doc,
                                 NameValues globals, NameValues initial) {
    try {
        return EvaluatedProject(doc.root, std::move(globals), std::move(initial));
    } catch (const QN::Exception& e) {
        // Combined with ElementHolds's prefix, messages read "path: line N: ...".
        throw QN::Exception(path + ": " + e.Message());
    }
}

std::string ProjectDirectory(const BuildPlan& plan) {
    return std::filesystem::path(plan.projectFile).parent_path().string();
}

}  // namespace QN::msbuild
