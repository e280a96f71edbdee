#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Small decisions of the main window that need no widget.
namespace QN::ui {

// "ORN Designer - " + file, with "*" while the project has unsaved changes.
std::string CaptionText(const std::string& projectFile, bool modified);

// The window's outer bounds as the setting "position" stores them: "left top width height".
struct WindowBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
std::string FormatPosition(const WindowBounds& bounds);
// Reads as many of the four numbers, in order, as the text holds; the others keep their values
// from current. Nothing for an empty text.
std::optional<WindowBounds> ParsePosition(const std::string& text, const WindowBounds& current);
// The bounds moved and shrunk so that they lie inside the available area.
WindowBounds ClampToArea(const WindowBounds& bounds, const WindowBounds& area);

// What the window manager adds around the window's own area, on each side.
struct FrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool None() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
};
// The outer bounds the window starts with: the stored "position" read over the default
// bounds, brought inside the available area of the screen its top edge lies on (a default made
// for one screen can be taller than another, or than the same screen at a larger scale factor);
// bounds whose top edge lies on none of the screens (a screen since removed, a frame stored
// above the top) are brought onto the first screen, so that the title bar can be reached.
WindowBounds StartBounds(const std::string& stored, const WindowBounds& defaults,
                         const std::vector<WindowBounds>& screens);
// The window's own area that the frame turns into outer, and back: what is set at the start
// is what was stored at the end, whatever frame the window manager draws.
WindowBounds InnerBounds(const WindowBounds& outer, const FrameMargins& margins);
WindowBounds OuterBounds(const WindowBounds& inner, const FrameMargins& margins);

// Where the Home page's help comes from: with "HelpFile" exactly "local", the first existing of
// Help/help.html and Help/help.mht in the designer's data folder (the program's own folder, or
// where the install keeps the help); otherwise the online page.
inline constexpr const char* kOnlineHelpAddress = "https://orn-designer.org/help/";
std::string ChooseHelpTarget(const std::string& helpFileSetting, const std::string& exeDirectory,
                             const std::function<bool(const std::string&)>& fileExists);

// "module" + n for the smallest n from 1 whose name taken() refuses.
std::string NextModuleName(const std::function<bool(const std::string&)>& taken);

// A package project found under the package folder: its extension (from the last ".") is
// exactly ".orn".
bool IsPackageProjectFile(const std::string& path);

// The palette's name of a module: the caption itself under "Current Project", else
// category + "::" + caption.
inline constexpr const char* kCurrentProjectCategory = "Current Project";
std::string QualifiedName(const std::string& category, const std::string& caption);
// "package::module" split at its first "::"; nothing for an own module.
std::optional<std::pair<std::string, std::string>> SplitPackageModule(const std::string& name);

// The popup's third item: "Open in " + the compiler setting ("Visual C++ 2005" when missing),
// with image 3 for exactly "CodeGear C++ 2009", else 2.
struct PopupIdeItem {
    std::string caption;
    int image = 2;
};
PopupIdeItem PopupIdeCaption(const std::optional<std::string>& compilerSetting);

// Status panel 0.
std::string MousePositionText(int x, int y);

}  // namespace QN::ui
