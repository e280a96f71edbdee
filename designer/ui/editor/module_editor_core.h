#pragma once

#include <optional>
#include <string>
#include <vector>

#include "designer/model/module_class.h"
#include "designer/model/net_reach.h"
#include "designer/ui/editor/editor_host.h"
#include "designer/ui/editor/module_commit.h"
#include "designer/ui/editor/mouse_state.h"

namespace QN {
class Canvas;
}

namespace QN::Editor {

enum class MouseButton { Left, Right, Middle };

// The module editor without its widgets: the editing state machine of the diagram view, the
// tools, the selection and its commands. The window maps its mouse, key and button events to the
// calls below and paints the cached diagram, then DrawOverlay; all feedback (wire legs, rubber
// band, tool previews, dragged outlines) is state here and is painted whole on every repaint.
//
// Coordinates of the mouse calls are view (paint-box) pixels. Everything runs on the thread of
// the window; the host outlives the core.
class ModuleEditorCore {
public:
    explicit ModuleEditorCore(EditorHost& host);

    // State read and written by the window (the main window reads SnapPoint and the state for
    // its status bar and resets ModelPoint when the palette selection changes).
    int GridStep = 16;
    Designer::IPolyline WirePoints;  // snapped view points of the wire being drawn
    bool Dirty = true;               // the cached diagram picture must be rebuilt
    Editor::MouseState MouseState = Editor::MouseState::Arrow;
    Designer::ViewTransform View{1.0, &Designer::IdentityMatrix};
    Designer::IPoint RawPoint;
    Designer::IPoint SnapPoint;
    // SnapPoint in model coordinates; (0, 0) also means that no tool preview is shown.
    Designer::IPoint ModelPoint;
    Designer::IPoint AnchorPoint;  // where the rubber band started
    // Non-owning pointers into the module's containers, in selection order. Pruned against the
    // module before every command, so shapes removed from outside are never touched.
    std::vector<Designer::Shape*> Selection;

    // Tool buttons: an insert tool, the wire tool or the instance tool. Each ends a drag under
    // way as its own step.
    void SelectTool(Editor::MouseState state);
    void ArrowBtnClick();
    // ArrowBtnClick with the arrow button put down.
    void SelectArrowTool();
    // The "Module View" page shown or hidden.
    void ModuleSheetShowOrHide();
    void ClearSelection();

    void MouseDown(MouseButton button, bool ctrl, int x, int y);
    void MouseMove(int x, int y);
    // A right button pressed now commits the collected wire (and does nothing else).
    bool RightButtonEndsWire() const;
    void MouseUp(MouseButton button, bool ctrl, int x, int y);
    // Key presses and releases (virtual-key codes); true when the editor used the key.
    bool HandleKey(int key);

    void SnapMouse(int x, int y);
    std::string MouseStateText() const;

    void CommitWire();
    void SelectNewShape(Designer::Shape* shape, const std::string& folder);
    void SelectInRectangle(bool ctrl);
    bool SelectionContains(const Designer::IPoint& modelPoint);
    void MoveSelection(const Designer::IPoint& delta);
    void DeleteSelection();
    void CopySelection();
    // The delete and copy buttons are enabled exactly while something is selected.
    bool HasSelection();

    // Painting, over the cached picture: the selection (red, or outlines while dragging), the
    // collected wire with its junction marks, the wire legs to the mouse, the rubber band and
    // the tool preview.
    void DrawOverlay(Canvas* canvas);
    void DrawSelection(Canvas* canvas);
    // Status-bar panels 2 (what lies under the mouse) and 3 (the selection) as the diagram and
    // the selection are now: after a rubber band, a delete or an edit elsewhere as well as after
    // a mouse move.
    void ShowStatus();
    // Status-bar panel 2 text for a model point: what lies there, "" for nothing.
    static std::string HitText(Designer::Module& m, const Designer::IPoint& p);
    std::string SelectionText() const;

private:
    // The commit point of every change made here: BeginChange records the module's image,
    // EndChange stores the change under its name in the host's history when the module changed.
    // Only a drag's change stays open between calls, until the drag ends. Without a history
    // nothing is stored. EndChange settles the module's nets, over reach when given (what the
    // change can reach), else over the whole module.
    void BeginChange();
    void EndChange(const std::string& change, const Designer::NetReach* reach = nullptr);
    // Back to the arrow from a drag, its move stored as a step; nothing outside a drag.
    void EndDrag();

    Designer::Module* PrunedModule();
    // What the selected elements reach through the nets of m as it is now, and the selected
    // elements that lie on nets, by position (ports by name).
    Designer::NetReach SelectionReach(const Designer::Module& m) const;
    Designer::NetSeeds SelectionSeeds(const Designer::Module& m) const;
    void Insert();
    void WireClick(bool ctrl);
    void DrawWireLegs(Canvas* canvas) const;
    void DrawRubberBand(Canvas* canvas) const;
    void DrawToolPreview(Canvas* canvas);

    EditorHost& host_;
    // Connection points met by the wire being drawn, marked with a dot until the wire ends.
    std::vector<Designer::IPoint> junctionMarks_;
    std::optional<ModuleCommit> pending_;  // the change under way (a drag lasts until release)
    // What the dragged elements reached when the drag began: the nets and pins they leave.
    std::optional<Designer::NetReach> dragReach_;
};

}  // namespace QN::Editor
