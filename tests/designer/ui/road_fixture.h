#pragma once

// A user's road through the designer's window: the real window offscreen, the real settings
// store in a temporary folder, our msbuild and the laid-out kernel for Build and Run Tests. The
// helpers act as a user does (tool buttons, clicks on the diagram and the palette, the property
// grid, typing into the code pages); what the test then checks is what the user would see.
//
// With ORN_ROAD_STEPS set in the environment the road says each step and each screenshot's file
// on standard output: `make run` walks it that way where there is no display.

#include "property_window_fixture.h"

#include "designer/model/shapes.h"

#include <Qt>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QPlainTextEdit;
class QToolButton;
class TModuleForm;

namespace QN::testing {

class RoadTest : public PropertyWindowTest {
protected:
    RoadTest();
    ~RoadTest() override;

    // Starts the designer with the arguments, as the desktop would.
    TMainForm& StartDesigner(const QStringList& arguments = {});

    // Says what the road does next (see above).
    void Step(const std::string& text) const;
    // A picture of the widget under the build folder's screenshots, said as a step.
    void Shot(QWidget& widget, const std::string& name) const;

    TModuleForm& Editor() const;
    void Click(QToolButton* button) const;
    // A click on the active editor's diagram at a point of the model.
    void ClickDiagram(Designer::IPoint point, Qt::MouseButton button = Qt::LeftButton) const;
    // A click on a button of the module palette.
    void ClickPalette(const std::string& category, const std::string& module) const;
    // Brings up an inner page of the active editor by its tab's caption.
    void ShowEditorPage(const std::string& caption) const;
    // Types the lines, each on a new line, at the end of the line `below` lines under the first
    // line whose text is anchor.
    void TypeLines(QPlainTextEdit* edit, const std::string& anchor, int below,
                   const std::vector<std::string>& lines) const;

    // The property grid, as a user fills it in: select the node, then type into or pick in a row.
    void TypeRow(const std::vector<std::string>& node, const std::string& key,
                 const std::string& value);
    void PickRow(const std::vector<std::string>& node, const std::string& key,
                 const std::string& entry);

    // Every node of the project tree, depth first, each text indented by two blanks a level.
    std::vector<std::string> TreeTexts() const;
    // The captions of the module pages (the Home page's too).
    std::vector<std::string> PageCaptions() const;
    std::vector<std::string> PaletteButtons(const std::string& category) const;

    // Every file below a folder with its size and last-write time: what a command must not touch.
    using FileStamps = std::map<std::string, std::pair<std::uintmax_t, std::int64_t>>;
    static FileStamps Stamps(const std::string& folder);
};

}  // namespace QN::testing
