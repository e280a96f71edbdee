#include "designer/ui/editor/module_editor_core.h"

#include <algorithm>

#include "designer/project/instance_references.h"
#include "designer/project/orn_project.h"
#include "designer/ui/editor/new_shape.h"
#include "designer/ui/editor/selection_edit.h"
#include "platform/exception.h"

namespace QN::Editor {

using namespace Designer;

namespace {
constexpr int kEscape = 27;
const IPoint kNoPreview{0, 0};

// The Edit menu's name of what a tool adds: "Insert Input Port", "Insert Wire".
std::string InsertChangeName(MouseState state) {
    const std::string text = MouseStateText(state);
    const std::string prefix = "Mouse: ";
    return text.compare(0, prefix.size(), prefix) == 0 ? text.substr(prefix.size()) : text;
}
}  // namespace

ModuleEditorCore::ModuleEditorCore(EditorHost& host) : host_(host) {}

void ModuleEditorCore::BeginChange() {
    // Only a drag keeps its change open; an edit made meanwhile ends it first, so that no step
    // holds the image from before the drag.
    EndDrag();
    pending_.reset();
    EditHistory* history = host_.History();
    if (const Module* m = host_.CurrentModule(); m != nullptr && history != nullptr)
        pending_.emplace(*history, *m);
}

// The one settle of a change: the module is left, and the step holds it, as its drawing gives
// it, so a release or click that changes nothing has nothing to refresh.
void ModuleEditorCore::EndChange(const std::string& change, const NetReach* reach) {
    if (Module* m = host_.CurrentModule()) {
        if (reach != nullptr) {
            Designer::SettleNets(*m, *reach);
        } else {
            m->SettleNets();
        }
        if (pending_) pending_->Push(*m, change);
    }
    pending_.reset();
}

NetReach ModuleEditorCore::SelectionReach(const Module& m) const {
    return ReachOf(m, SelectionSeeds(m));
}

NetSeeds ModuleEditorCore::SelectionSeeds(const Module& m) const {
    NetSeeds seeds;
    for (const Shape* s : Selection) {
        const std::optional<ShapeRef> ref = Locate(m, s);
        if (!ref) continue;
        switch (ref->kind) {
            case ShapeKind::Wire: seeds.wires.push_back(ref->index); break;
            case ShapeKind::Instance: seeds.instances.push_back(ref->index); break;
            case ShapeKind::InPort:
            case ShapeKind::OutPort:
            case ShapeKind::GPort:
                seeds.ports.push_back(static_cast<const PortBase*>(s)->name);
                break;
            default: break;  // handlers, functions and texts lie on no net
        }
    }
    return seeds;
}

Module* ModuleEditorCore::PrunedModule() {
    Module* m = host_.CurrentModule();
    PruneSelection(m, Selection);
    return m;
}

void ModuleEditorCore::SelectTool(Editor::MouseState state) {
    if (state == MouseState::InsertInstance && host_.PaletteShown()) return;
    EndDrag();
    if (state == MouseState::InsertWire) {
        WirePoints.clear();
        junctionMarks_.clear();
    }
    Selection.clear();
    MouseState = state;
    if (state == MouseState::InsertInstance) {
        host_.ClearPaletteSelection();
        host_.ShowPalette();
    }
    ModelPoint = kNoPreview;
    host_.SetViewCursor(ViewCursor::Cross);
    host_.InvalidateView();
}

void ModuleEditorCore::ArrowBtnClick() {
    EndDrag();
    MouseState = MouseState::Arrow;
    ModelPoint = kNoPreview;
    host_.SetViewCursor(ViewCursor::Arrow);
    host_.InvalidateView();
}

void ModuleEditorCore::SelectArrowTool() {
    ArrowBtnClick();
    host_.PressArrowButton();
}

void ModuleEditorCore::ModuleSheetShowOrHide() {
    SelectArrowTool();
    host_.HidePalette();
}

void ModuleEditorCore::ClearSelection() {
    Selection.clear();
    host_.InvalidateView();
}

void ModuleEditorCore::SnapMouse(int x, int y) {
    RawPoint = IPoint(x, y);
    SnapPoint = SnapToGrid(RawPoint, GridStep);
    ModelPoint = View.ToModel(SnapPoint);
}

std::string ModuleEditorCore::MouseStateText() const { return Editor::MouseStateText(MouseState); }

bool ModuleEditorCore::RightButtonEndsWire() const {
    return MouseState == MouseState::InsertWire && !WirePoints.empty();
}

void ModuleEditorCore::MouseDown(MouseButton button, bool ctrl, int x, int y) {
    if (button == MouseButton::Right && RightButtonEndsWire()) CommitWire();
    if (button != MouseButton::Left) return;
    SnapMouse(x, y);
    switch (MouseState) {
        case MouseState::Arrow:
            if (!SelectionContains(ModelPoint) || ctrl) {
                AnchorPoint = RawPoint;
                MouseState = MouseState::RubberBand;
            } else {
                BeginChange();
                if (const Module* m = PrunedModule()) dragReach_ = SelectionReach(*m);
                MouseState = MouseState::Drag;
                host_.SetViewCursor(ViewCursor::Drag);
            }
            break;
        case MouseState::InsertWire: WireClick(ctrl); break;
        case MouseState::RubberBand: AnchorPoint = SnapPoint; break;
        case MouseState::Drag: break;
        default:
            if (IsInsertState(MouseState)) Insert();
            break;
    }
    const bool stays = MouseState == MouseState::RubberBand || MouseState == MouseState::Drag ||
                       MouseState == MouseState::InsertWire;
    if (!stays && !ctrl) SelectArrowTool();
    host_.InvalidateView();
}

void ModuleEditorCore::Insert() {
    Module* m = PrunedModule();
    // An instance that would make a module hold itself is refused where it is placed, with the
    // loop; the tool is put down first, so the refusal ends the insert.
    if (m != nullptr && MouseState == MouseState::InsertInstance) {
        const std::string refusal = Designer::InstanceLoopRefusal(Designer::GetProject(), m->name,
                                                                  host_.SelectedPaletteModule());
        if (!refusal.empty()) {
            ModelPoint = kNoPreview;
            SelectArrowTool();
            throw Exception(refusal);
        }
    }
    BeginChange();
    Shape* shape =
        m ? InsertNewShape(*m, MouseState, ModelPoint, host_.SelectedPaletteModule()) : nullptr;
    ModelPoint = kNoPreview;
    SelectNewShape(shape, FolderOfInsertState(MouseState));
    EndChange(InsertChangeName(MouseState));
}

void ModuleEditorCore::SelectNewShape(Shape* shape, const std::string& folder) {
    if (shape == nullptr) return;
    host_.RefreshFolder(folder);
    Selection.assign(1, shape);
    host_.ShowSelection();
    host_.SetModified();
    Dirty = true;
    host_.InvalidateView();
}

// Each click adds a horizontal leg and then a vertical one from the last point, so every wire
// drawn here is orthogonal. The corner is added even straight above or below the last point,
// where it repeats it, as the wire's files have always held it.
void ModuleEditorCore::WireClick(bool ctrl) {
    if (Module* m = PrunedModule()) {
        bool connects = m->FindWireAt(ModelPoint) != nullptr;
        if (!connects) {
            const Instance* inst = m->FindInstanceAt(ModelPoint);
            connects = inst != nullptr && inst->FindPin(ModelPoint) != nullptr;
        }
        if (connects) junctionMarks_.push_back(SnapPoint);
    }
    if (WirePoints.empty()) {
        WirePoints.push_back(SnapPoint);
        return;
    }
    const IPoint last = WirePoints.back();
    if (last == SnapPoint) return;
    WirePoints.push_back(IPoint(SnapPoint.x, last.y));
    if (last.y != SnapPoint.y) WirePoints.push_back(SnapPoint);
    if (ctrl) CommitWire();
}

void ModuleEditorCore::CommitWire() {
    if (Module* m = PrunedModule()) {
        BeginChange();
        SelectNewShape(m->AddWire(View.ToModel(WirePoints)), "Wires");
        EndChange(InsertChangeName(MouseState::InsertWire));
    }
    WirePoints.clear();
    junctionMarks_.clear();
    host_.InvalidateView();
}

void ModuleEditorCore::MouseMove(int x, int y) {
    const IPoint old = ModelPoint;
    SnapMouse(x, y);
    PrunedModule();  // a drag moves only what the module still holds
    if (MouseState == MouseState::Drag) MoveSelection(ModelPoint - old);
    if (MouseState != MouseState::Arrow) host_.InvalidateView();
    ShowStatus();
}

void ModuleEditorCore::ShowStatus() {
    if (Module* m = PrunedModule()) host_.SetStatus(2, HitText(*m, ModelPoint));
    host_.SetStatus(3, SelectionText());
}

std::string ModuleEditorCore::HitText(Module& m, const IPoint& p) {
    if (const PortBase* port = m.FindPortAt(p)) return "Port: " + port->name;
    if (const Instance* inst = m.FindInstanceAt(p)) {
        if (const PortBase* pin = inst->FindPin(p)) return inst->name + "." + pin->name;
        return inst->moduleName + ": " + inst->name;
    }
    if (const Wire* w = m.FindWireAt(p)) return "Wire: " + w->name;
    if (const EHandler* h = m.FindHandlerAt(p)) return "Handler: " + h->name;
    if (const Function* f = m.FindFunctionAt(p)) return "Function: " + f->name;
    return "";
}

std::string ModuleEditorCore::SelectionText() const {
    if (Selection.empty()) return "No selections";
    return "Selection: " + std::to_string(Selection.size()) +
           (Selection.size() == 1 ? " object" : " objects");
}

void ModuleEditorCore::MouseUp(MouseButton button, bool ctrl, int x, int y) {
    if (button != MouseButton::Left) return;
    SnapMouse(x, y);
    // Only a drag has changed the module since its last commit, which left its nets settled.
    if (MouseState == MouseState::Drag) EndDrag();
    if (MouseState == MouseState::RubberBand) {
        SelectInRectangle(ctrl);
        host_.ShowSelection();
        MouseState = MouseState::Arrow;
        host_.InvalidateView();
    }
    ShowStatus();
}

// The release, or whatever takes the mouse from a drag before it (Undo, another tool, another
// page): what was moved so far is one step, which an Undo made meanwhile then takes back.
void ModuleEditorCore::EndDrag() {
    if (MouseState != MouseState::Drag) return;
    // The nets and pins the moved elements left, and those they reach where they lie now.
    std::optional<NetReach> reach;
    if (const Module* m = PrunedModule(); m != nullptr && dragReach_)
        reach = Joined(*dragReach_, SelectionReach(*m), *m);
    dragReach_.reset();
    MouseState = MouseState::Arrow;
    host_.SetViewCursor(ViewCursor::Arrow);
    // The step holds the whole move, its nets settled.
    EndChange(ObjectsChangeName("Move", Selection.size()), reach ? &*reach : nullptr);
    Dirty = true;
    host_.SetModified();
    host_.DesignTreeChange();
    host_.InvalidateView();
}

void ModuleEditorCore::SelectInRectangle(bool ctrl) {
    Module* m = PrunedModule();
    if (m == nullptr) return;
    const IRect band(AnchorPoint, RawPoint, true);
    const IPoint a = View.ToModel(band.topLeft - IPoint(4, 4));
    const IPoint b = View.ToModel(band.bottomRight + IPoint(4, 4));
    const std::vector<Shape*> found = m->GetShapesInRect(IRect(a, b, true));
    if (!ctrl) {
        Selection = found;
        return;
    }
    const bool click = AnchorPoint == RawPoint;
    for (Shape* s : found) {
        auto at = std::find(Selection.begin(), Selection.end(), s);
        if (at == Selection.end()) {
            Selection.push_back(s);
        } else if (click) {
            Selection.erase(at);
        }
    }
}

bool ModuleEditorCore::SelectionContains(const IPoint& modelPoint) {
    PrunedModule();
    return std::any_of(Selection.begin(), Selection.end(),
                       [&](const Shape* s) { return s->HitTest(modelPoint); });
}

void ModuleEditorCore::MoveSelection(const IPoint& delta) {
    PrunedModule();
    for (Shape* s : Selection) s->Move(delta);
}

bool ModuleEditorCore::HasSelection() {
    PrunedModule();
    return !Selection.empty();
}

void ModuleEditorCore::DeleteSelection() {
    Module* m = PrunedModule();
    if (m == nullptr || Selection.empty()) return;
    if (!host_.Confirm("Do you want to delete selected objects?")) return;
    // Found again: the question's own event loop may have changed the module.
    m = PrunedModule();
    if (m == nullptr || Selection.empty()) return;
    const std::string change = ObjectsChangeName("Delete", Selection.size());
    BeginChange();
    // Taken before the removal: what the removed elements were tied to is all that can change.
    const NetSeeds removed = SelectionSeeds(*m);
    const NetReach tied = ReachOf(*m, removed);
    std::set<ShapeKind> kinds;
    if (NetOnTwoPorts(*m, tied)) {
        // What each removal leaves there depends on the ones before: each settles in turn.
        kinds = RemoveShapesSettlingEach(*m, Selection);
        EndChange(change);
    } else {
        kinds = RemoveShapes(*m, Selection);
        const NetReach reach = WithoutGone(tied, removed.wires, removed.instances);
        EndChange(change, &reach);
    }
    Selection.clear();
    host_.InvalidateView();
    host_.RegenerateCode();
    for (const std::string& folder : FoldersOf(kinds)) host_.RefreshFolder(folder);
    host_.SetModified();
}

void ModuleEditorCore::CopySelection() {
    Module* m = PrunedModule();
    if (m == nullptr) return;
    BeginChange();
    const std::set<ShapeKind> kinds = CopyShapes(*m, Selection, IPoint(32, 32));
    // A copied instance carries the original's pin map, but no wire lies on its pins: like a
    // move, the copy ends with the pins the drawing gives, at the change's settle. The selection
    // now holds the copies, and only what they reach can change.
    const NetReach reach = SelectionReach(*m);
    EndChange(ObjectsChangeName("Copy", Selection.size()), &reach);
    host_.RegenerateCode();
    for (const std::string& folder : FoldersOf(kinds)) host_.RefreshFolder(folder);
    host_.SetModified();
    host_.InvalidateView();
}

bool ModuleEditorCore::HandleKey(int key) {
    if (key != kEscape) return false;
    if (MouseState == MouseState::InsertWire && !WirePoints.empty()) {
        CommitWire();
        return true;
    }
    if (IsInsertState(MouseState)) {
        SelectArrowTool();
        return true;
    }
    return false;
}

}  // namespace QN::Editor
