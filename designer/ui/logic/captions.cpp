/*
 * Widget-free helpers the main window uses for its caption, saved geometry, help target, new
 * module names, palette names and status texts. The geometry helpers chain together. StartBounds
 * reads the stored text with ParsePosition over the defaults, finds a screen holding the top edge
 * with TopEdgeOn, and clamps the result with ClampToArea. InnerBounds and OuterBounds apply the
 * same margins in opposite directions, so a round trip returns its input as long as the sizes stay
 * at least 1.
 */
#include "designer/ui/logic/captions.h"

#include "designer/model/orn_designer_common.h"
#include "util/paths.h"

#include <algorithm>
#include <sstream>

namespace QN::ui {

std::string CaptionText(const std::string& projectFile, bool modified) {
    return "ORN Designer - " + projectFile + (modified ? "*" : "");
}

std::string FormatPosition(const WindowBounds& b) {
    return std::to_string(b.left) + " " + std::to_string(b.top) + " " + std::to_string(b.width) +
           " " + std::to_string(b.height);
}

std::optional<WindowBounds> ParsePosition(const std::string& text, const WindowBounds& current) {
    if (text.empty()) return std::nullopt;
    WindowBounds result = current;
    std::istringstream in(text);
    // Reading stops at the first bad or missing number. "10 20 x 40" sets only left and top, and
    // 40 is never read. Non-empty text with no number at all still returns current rather than
    // nothing.
    for (int* field : {&result.left, &result.top, &result.width, &result.height}) {
        int value = 0;
        if (!(in >> value)) break;
        *field = value;
    }
    return result;
}

WindowBounds ClampToArea(const WindowBounds& b, const WindowBounds& area) {
    WindowBounds r = b;
    // The size is limited first, to at least 1 and at most the area. The position clamps then keep
    // the whole window inside. Example: area 0,0,1920,1040 and bounds 1800,-30,400,1200 give
    // 1520,0,400,1040.
    r.width = std::clamp(r.width, 1, std::max(1, area.width));
    r.height = std::clamp(r.height, 1, std::max(1, area.height));
    r.left = std::clamp(r.left, area.left, area.left + area.width - r.width);
    r.top = std::clamp(r.top, area.top, area.top + area.height - r.height);
    return r;
}

namespace {

// Enough of the top edge to take the title bar with the mouse.
constexpr int kTitleGrip = 64;

bool TopEdgeOn(const WindowBounds& b, const WindowBounds& screen) {
    // The work is done in long long, so left + width cannot overflow int even with extreme stored
    // numbers.
    const long long left = std::max<long long>(b.left, screen.left);
    const long long right = std::min<long long>(static_cast<long long>(b.left) + b.width,
                                                static_cast<long long>(screen.left) + screen.width);
    // The window and the screen must overlap horizontally by 64 pixels, or by the whole width when
    // the window is narrower. A 30-pixel-wide window needs only 30.
    const long long grip = std::min(kTitleGrip, std::max(1, b.width));
    // Only the top edge has to lie within the screen's vertical range; the rest of the window may
    // hang below it.
    return b.top >= screen.top && b.top < static_cast<long long>(screen.top) + screen.height &&
           right - left >= grip;
}

}  // namespace

WindowBounds StartBounds(const std::string& stored, const WindowBounds& defaults,
                         const std::vector<WindowBounds>& screens) {
    const WindowBounds wanted = ParsePosition(stored, defaults).value_or(defaults);
    if (screens.empty()) return wanted;
    // The first screen in list order that holds the top edge wins, and the bounds are clamped into
    // that screen.
    for (const WindowBounds& screen : screens)
        if (TopEdgeOn(wanted, screen)) return ClampToArea(wanted, screen);
    return ClampToArea(wanted, screens.front());
}

WindowBounds InnerBounds(const WindowBounds& outer, const FrameMargins& m) {
    // The max(1) keeps a frame larger than the window from giving a zero or negative size.
    return {outer.left + m.left, outer.top + m.top, std::max(1, outer.width - m.left - m.right),
            std::max(1, outer.height - m.top - m.bottom)};
}

WindowBounds OuterBounds(const WindowBounds& inner, const FrameMargins& m) {
    return {inner.left - m.left, inner.top - m.top, inner.width + m.left + m.right,
            inner.height + m.top + m.bottom};
}

std::string ChooseHelpTarget(const std::string& helpFileSetting, const std::string& exeDirectory,
                             const std::function<bool(const std::string&)>& fileExists) {
    // Only the exact, case-sensitive text "local" looks for local help. The file name is appended
    // directly to exeDirectory, which therefore has to end in a separator. The .html file is tried
    // before the .mht file.
    if (helpFileSetting == "local") {
        for (const char* name : {"Help/help.html", "Help/help.mht"}) {
            const std::string file = exeDirectory + name;
            if (fileExists(file)) return file;
        }
    }
    return kOnlineHelpAddress;
}

std::string NextModuleName(const std::function<bool(const std::string&)>& taken) {
    // The loop ends only when taken refuses a name, so taken has to return false for some n.
    for (unsigned n = 1;; ++n) {
        std::string name = "module" + std::to_string(n);
        if (!taken(name)) return name;
    }
}

bool IsPackageProjectFile(const std::string& path) { return util::ExtensionOf(path) == ".orn"; }

std::string QualifiedName(const std::string& category, const std::string& caption) {
    if (category == kCurrentProjectCategory) return caption;
    return category + "::" + caption;
}

std::optional<std::pair<std::string, std::string>> SplitPackageModule(const std::string& name) {
    // The split is at the first "::", so "a::b::c" gives "a" and "b::c".
    const std::size_t at = name.find("::");
    if (at == std::string::npos) return std::nullopt;
    return std::make_pair(name.substr(0, at), name.substr(at + 2));
}

PopupIdeItem PopupIdeCaption(const std::optional<std::string>& compilerSetting) {
    // A missing setting falls back to the text of the VisualCpp2005 kind. The image is then chosen
    // from the kind that this text maps back to.
    const std::string compiler =
        compilerSetting ? *compilerSetting
                        : Designer::CompilerSettingText(Designer::CompilerKind::VisualCpp2005);
    return {
        "Open in " + compiler,
        Designer::CompilerKindOfSetting(compiler) == Designer::CompilerKind::CodeGear2009 ? 3 : 2};
}

std::string MousePositionText(int x, int y) {
    return "X: " + std::to_string(x) + ", Y: " + std::to_string(y);
}

}  // namespace QN::ui
