#include "model_fuzz.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <tuple>
#include <utility>

#include "designer/codegen/code_pieces.h"
#include "designer/codegen/user_code.h"
#include "designer/model/instance_symbol.h"
#include "designer/project/module_file.h"
#include "designer/project/instance_references.h"
#include "designer/project/orn_project.h"
#include "designer/ui/editor/code_typing.h"
#include "designer/ui/editor/edit_history.h"
#include "designer/ui/editor/interface_follow.h"
#include "designer/ui/editor/editor_host.h"
#include "designer/ui/editor/module_commit.h"
#include "designer/ui/editor/module_editor_core.h"
#include "designer/ui/editor/module_image.h"
#include "designer/ui/editor/project_history.h"
#include "designer/ui/editor/selection_edit.h"
#include "designer/ui/logic/build_run.h"
#include "designer/ui/logic/export_package.h"
#include "designer/ui/logic/output_lines.h"
#include "designer/ui/logic/package_import.h"
#include "designer/ui/logic/project_modules.h"
#include "designer/ui/logic/property_edit_targets.h"
#include "designer/ui/logic/property_edit_validate.h"
#include "designer/ui/logic/tree_delete.h"
#include "held_itself.h"
#include "model_fuzz_host.h"
#include "platform/exception.h"
#include "platform/ui_hooks.h"

#include <sys/stat.h>

namespace QN::Editor::fuzz {

namespace {

using namespace Designer;
namespace fs = std::filesystem;

// A broken invariant: the walk stops there.
struct Broken {
    std::string what;
};

using Images = std::map<std::string, ModuleImage>;
using Code = std::map<std::string, std::pair<std::string, std::string>>;

const std::vector<std::string> kNames{"a",  "b",    "y",   "n1",    "w1",  "i1",
                                      "i2", "fun1", "clk", "ticks", "sub", "m1"};
const std::vector<std::string> kTypes{"", "int", "bool", "double"};
const std::vector<std::string> kValues{"", "7", "0", "1"};
const std::vector<std::string> kConditions{"", "true"};
// A blank is no argument.
const std::vector<std::string> kArguments{"", "int", " ", "bool"};

// Build's list of what its generated files cannot write as drawn. The one place the walk asks
// Build; every instance pin that does not resolve must be in it.
std::vector<std::string> BuildListsUnresolved(const Project& project) {
    std::vector<std::string> listed;
    for (const auto& reference : Designer::UnresolvedInstancesAndPins(project))
        listed.push_back(Designer::UnresolvedText(reference));
    return listed;
}

// The first line where two texts differ, as it stood in each.
std::string FirstDifference(const std::string& was, const std::string& now) {
    std::size_t at = 0;
    while (at < was.size() && at < now.size() && was[at] == now[at]) ++at;
    const auto line = [at](const std::string& text) {
        const std::size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        return text.substr(from, text.find('\n', at) - from);
    };
    return "  was: " + line(was) + "\n  now: " + line(now);
}

class Walk {
public:
    Walk(std::uint32_t seed, std::string folder) : rng_(seed), folder_(std::move(folder)) {
        host_.history = &history_;
        SetTheEditHistory(&history_);
        // A save that meets files no module of the project wrote (those of a deleted module whose
        // name another module took since) asks; the walk answers as a user who means to replace
        // them, and the save keeps a copy of each.
        askedBefore_ = platform::SetChangedFilesHandler(
            [](const std::string&, bool) { return platform::ChangedFilesAnswer::Overwrite; });
        // As the window listens: the open pages of the modules that followed show their code anew.
        SetFollowedModulesReport(
            [this](const std::vector<std::string>& modules) { host_.ShowCodeOfOpen(modules); });
    }
    ~Walk() {
        SetFollowedModulesReport(nullptr);
        platform::SetChangedFilesHandler(std::move(askedBefore_));
        SetTheEditHistory(nullptr);
        GetProject() = Project();
    }

    FuzzResult Run(int steps);

private:
    platform::ChangedFilesHandler askedBefore_;

    // Random choices.
    std::size_t Below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
    }
    bool OneIn(std::size_t n) { return Below(n) == 0; }
    template <typename T>
    const T& Pick(const std::vector<T>& items) {
        return items[Below(items.size())];
    }

    std::vector<std::string> OwnModules() const;
    std::string PickModule() { return Pick(OwnModules()); }
    std::vector<IPoint> Spots(const Module& m);
    IPoint Spot(const Module& m);

    void Note(std::string step) { steps_.push_back(std::move(step)); }

    // The steps.
    void SetUp();
    void Step();
    void ShowPage(const std::string& module);
    void Page(const std::string& module);
    void Click(const IPoint& p, bool ctrl = false);
    void SelectAt(const IPoint& p);
    void InsertShape();
    void PlaceShape(const std::string& module, MouseState tool, const std::string& palette,
                    const IPoint& p);
    void NestAcrossModules();
    void DragPortOffItsWire();
    void DrawWire();
    void MoveShape();
    void DeleteSelected();
    void CopySelected();
    void EditProperty();
    void TemplateArguments();
    void ApplyEdit(const std::string& module, ui::ValidatedEdit edit);
    void DeleteElementNode();
    void DeleteModule();
    void AddModule();
    void UndoOrRedo();
    void Reverse(const std::string& module, bool undo);
    void Save();
    void Reopen();
    void SaveAndReopen();
    void ExportAndReimport();
    void TypeCode();
    void OpenModule();
    void HideModuleFile();
    void ReturnModuleFile();
    void RemoveUnread();
    std::vector<std::string> UnreadNames() const;
    std::string AwayFolder() const { return folder_ + "/away"; }

    // The invariants.
    void Check(const std::string& step);
    void CheckPins() const;
    void CheckRoundTrip() const;
    void CheckMark() const;
    void CheckUnresolvedListed() const;
    void CheckUserCode(const Code& before) const;
    void CheckInstancesWritten() const;
    void CheckTyped() const;
    void CheckNoModuleHoldsItself();
    void CheckCodePages() const;
    Images ImagesNow() const;
    Code CodeNow() const;
    std::map<std::string, std::string> Generated() const;

    std::mt19937 rng_;
    std::string folder_;
    Host host_;
    EditHistory history_;
    ModuleEditorCore editor_{host_};
    Images saved_;
    std::vector<std::string> savedUnread_;
    // What was typed in each module's pages, as lines of its header's (first) and source's
    // user code, which no later step may lose.
    std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>> typed_;
    int typings_ = 0;
    // The modules whose user code the step may rename in (the user's renames); all: any.
    std::set<std::string> codeMayChange_;
    bool anyCodeMayChange_ = false;
    int added_ = 0;
    // The parts of a step that spans several, each taken and checked as a step of its own.
    std::deque<std::function<void()>> plan_;
    // Whether the window shows the page in front anew after the step: every edit of the page's
    // does, or the user turning to its code does; the project manager's commands do not.
    bool frontShownAnew_ = true;
    // The last open found a loop of instances, which stands until no module holds itself.
    bool loopFromOpen_ = false;
    std::vector<std::string> steps_;
};

std::vector<std::string> Walk::OwnModules() const {
    std::vector<std::string> names;
    for (const Module& m : GetProject().GetModules())
        if (!IsPackageModule(m.name)) names.push_back(m.name);
    return names;
}

// Where edits land: the ports, the instances' pins, the wires' points, and now and then a free
// spot of the grid, so that wires meet pins and shapes meet each other often.
std::vector<IPoint> Walk::Spots(const Module& m) {
    std::vector<IPoint> spots;
    for (const InPort& p : m.inPorts) spots.push_back(p.position);
    for (const OutPort& p : m.outPorts) spots.push_back(p.position);
    for (const GPort& p : m.gPorts) spots.push_back(p.position);
    for (const Instance& i : m.instances) {
        const Module* shown = i.GetModule();
        if (shown == nullptr) continue;
        const std::size_t left = shown->inPorts.size() + shown->gPorts.size();
        const std::size_t right = shown->outPorts.size() + shown->gPorts.size();
        for (std::size_t r = 0; r < left; ++r)
            spots.push_back(i.position + IPoint(symbol::kLeftColumn,
                                                symbol::kFirstRow + int(r) * symbol::kRowPitch));
        for (std::size_t r = 0; r < right; ++r)
            spots.push_back(i.position + IPoint(symbol::kRightColumn,
                                                symbol::kFirstRow + int(r) * symbol::kRowPitch));
    }
    for (const Wire& w : m.wires)
        for (const IPoint& p : w.points) spots.push_back(p);
    return spots;
}

IPoint Walk::Spot(const Module& m) {
    const std::vector<IPoint> spots = Spots(m);
    if (spots.empty() || OneIn(4)) return IPoint(16 * int(Below(30) + 1), 16 * int(Below(30) + 1));
    return Pick(spots);
}

void Walk::SetUp() {
    code::FixGenerationDay(std::chrono::year_month_day(std::chrono::year(2026),
                                                       std::chrono::month(1), std::chrono::day(1)));
    Project& project = GetProject();
    project = Project();
    project.SetPath(folder_ + "/fz.orn");
    ::mkdir((folder_ + "/packages").c_str(), 0700);
    Module& sub = project.AddModule("sub");
    sub.AddInPort(InPort("a", "int", {16, 32}));
    sub.AddInPort(InPort("b", "int", {16, 64}));
    sub.AddOutPort(OutPort("y", "int", {400, 32}));
    Module& top = project.AddModule("top");
    top.AddInstance(Instance("sub", "i1", "", {128, 128}));
    top.AddWire(IPolyline{IPoint(64, 160), IPoint(128, 160)});
    top.AddWire(IPolyline{IPoint(64, 176), IPoint(128, 176)});
    top.AddWire(IPolyline{IPoint(256, 160), IPoint(320, 160)});
    project.AddModule("leaf").AddInPort(InPort("clk", "bool", {16, 32}));
    for (Module& m : project.GetModules()) {
        m.headerUserCode = "\n// a b y w1 w2 i1 fun1 sub leaf";
        m.sourceUserCode = "\n// y i1 clk";
        RefreshNets(m);
    }
    project.Save();
    history_.MarkSaved();
    saved_ = ImagesNow();
}

void Walk::ShowPage(const std::string& module) {
    if (host_.moduleName == module) return;
    editor_.SelectArrowTool();
    editor_.ClearSelection();
    host_.moduleName = module;
    // A page brought to the front shows its code anew.
    host_.ShowCode(module);
}

void Walk::Page(const std::string& module) {
    // A drawing edit may join two nets, whose one name then goes in the module's code.
    codeMayChange_.insert(module);
    ShowPage(module);
}

void Walk::Click(const IPoint& p, bool ctrl) {
    editor_.MouseDown(MouseButton::Left, ctrl, p.x, p.y);
    editor_.MouseUp(MouseButton::Left, ctrl, p.x, p.y);
}

// A click of the arrow on p: a rubber band of no size, which selects what lies there.
void Walk::SelectAt(const IPoint& p) {
    editor_.SelectArrowTool();
    editor_.ClearSelection();
    Click(p);
}

void Walk::InsertShape() {
    static const std::vector<MouseState> tools{
        MouseState::InsertInPort,  MouseState::InsertOutPort, MouseState::InsertGPort,
        MouseState::InsertHandler, MouseState::InsertFiber,   MouseState::InsertThread,
        MouseState::InsertText,    MouseState::InsertInstance};
    const std::string module = PickModule();
    const MouseState tool = Pick(tools);
    // Any module of the palette: the project's own and the imported packages'.
    std::vector<std::string> others;
    for (const Module& m : GetProject().GetModules()) others.push_back(m.name);
    const std::string palette = Pick(others);
    PlaceShape(module, tool, palette, IPoint(16 * int(Below(30) + 1), 16 * int(Below(30) + 1)));
}

void Walk::PlaceShape(const std::string& module, MouseState tool, const std::string& palette,
                      const IPoint& p) {
    if (GetProject().FindModule(module) == nullptr) return;
    Page(module);
    host_.palette = palette;
    Note("insert " + MouseStateText(tool) + " " + host_.palette + " in " + module + " at " +
         std::to_string(p.x) + "," + std::to_string(p.y));
    editor_.SelectTool(tool);
    try {
        editor_.MouseDown(MouseButton::Left, false, p.x, p.y);
    } catch (const Exception&) {
        // An instance that would make a module hold itself is refused, and nothing changes;
        // the window still gets the button's release.
    }
    editor_.MouseUp(MouseButton::Left, false, p.x, p.y);
    editor_.SelectArrowTool();
}

// Instances placed across two modules with an undo and a redo around them, each part a step of
// its own: the undo takes the holder's instance away, the other module then takes an instance
// of the holder, and the redo would bring back an instance that now closes a loop.
void Walk::NestAcrossModules() {
    const std::vector<std::string> own = OwnModules();
    const std::string holder = Pick(own);
    const std::string held = Pick(own);
    if (held == holder) return;
    const auto free = [this] { return IPoint(16 * int(Below(30) + 1), 16 * int(Below(30) + 1)); };
    PlaceShape(holder, MouseState::InsertInstance, held, free());
    plan_.push_back([this, holder] { Reverse(holder, true); });
    plan_.push_back([this, holder, held, p = free()] {
        PlaceShape(held, MouseState::InsertInstance, holder, p);
    });
    plan_.push_back([this, holder] { Reverse(holder, false); });
}

// A port with a wire on it dragged alone, the wire left where it lies: the net it named loses
// its name, and a net it lands on may take it.
void Walk::DragPortOffItsWire() {
    const std::string module = PickModule();
    const Module& m = *GetProject().FindModule(module);
    std::vector<IPoint> wired;
    const auto wiredPorts = [&](const auto& ports) {
        for (const auto& port : ports)
            if (std::any_of(m.wires.begin(), m.wires.end(),
                            [&](const Wire& w) { return w.HitTest(port.position); }))
                wired.push_back(port.position);
    };
    wiredPorts(m.inPorts);
    wiredPorts(m.outPorts);
    wiredPorts(m.gPorts);
    if (wired.empty()) return;
    const IPoint p = Pick(wired);
    // Points of the wires on it, away from the port, where a Ctrl click lets each wire go.
    std::vector<IPoint> away;
    for (const Wire& w : m.wires) {
        if (!w.HitTest(p)) continue;
        for (const IPoint& q : w.points)
            if (std::max(std::abs(q.x - p.x), std::abs(q.y - p.y)) > 8) {
                away.push_back(q);
                break;
            }
    }
    const IPoint to = OneIn(2) ? Spot(m) : p + IPoint(16 * (int(Below(9)) - 4), 16 * int(Below(4)));
    Note("drag the port at " + std::to_string(p.x) + "," + std::to_string(p.y) + " of " + module +
         " off its wires to " + std::to_string(to.x) + "," + std::to_string(to.y));
    Page(module);
    SelectAt(p);
    for (const IPoint& q : away) Click(q, true);
    editor_.MouseDown(MouseButton::Left, false, p.x, p.y);
    editor_.MouseMove(to.x, to.y);
    editor_.MouseUp(MouseButton::Left, false, to.x, to.y);
}

void Walk::DrawWire() {
    const std::string module = PickModule();
    Page(module);
    const Module& m = *GetProject().FindModule(module);
    std::vector<IPoint> points{Spot(m), Spot(m)};
    if (OneIn(3)) points.push_back(Spot(m));
    std::string text = "wire in " + module;
    for (const IPoint& p : points) text += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    Note(text);
    editor_.SelectTool(MouseState::InsertWire);
    for (std::size_t i = 0; i < points.size(); ++i) Click(points[i], i + 1 == points.size());
    editor_.SelectArrowTool();
}

void Walk::MoveShape() {
    const std::string module = PickModule();
    Page(module);
    const IPoint p = Spot(*GetProject().FindModule(module));
    const IPoint to = p + IPoint(16 * (int(Below(9)) - 4), 16 * (int(Below(9)) - 4));
    Note("move in " + module + " from " + std::to_string(p.x) + "," + std::to_string(p.y) + " to " +
         std::to_string(to.x) + "," + std::to_string(to.y));
    SelectAt(p);
    editor_.MouseDown(MouseButton::Left, false, p.x, p.y);
    editor_.MouseMove(to.x, to.y);
    editor_.MouseUp(MouseButton::Left, false, to.x, to.y);
}

void Walk::DeleteSelected() {
    const std::string module = PickModule();
    Page(module);
    const IPoint p = Spot(*GetProject().FindModule(module));
    Note("delete in " + module + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
    SelectAt(p);
    editor_.DeleteSelection();
}

void Walk::CopySelected() {
    const std::string module = PickModule();
    Page(module);
    const IPoint p = Spot(*GetProject().FindModule(module));
    Note("copy in " + module + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
    SelectAt(p);
    editor_.CopySelection();
}

// One typed row of a property page, validated inside the change scope the page uses.
void Walk::EditProperty() {
    const std::string module = PickModule();
    Module& m = *GetProject().FindModule(module);
    ui::ValidatedEdit edit;
    edit.node.selected = true;
    edit.node.grandparent = module;
    switch (Below(6)) {
        case 0: {
            const std::size_t ports = m.inPorts.size() + m.outPorts.size() + m.gPorts.size();
            if (ports == 0) return;
            edit.title = "Port Properties";
            edit.node.index = Below(ports);
            static const std::vector<std::string> keys{"Name", "Data Type", "Default Value",
                                                       "Event Type", "Signal Condition"};
            edit.key = Pick(keys);
            break;
        }
        case 1:
            if (m.wires.empty()) return;
            edit.title = "Wire Properties";
            edit.node.index = Below(m.wires.size());
            {
                static const std::vector<std::string> keys{"Name", "Data Type", "Initial Value",
                                                           "Event Type", "Signal Condition"};
                edit.key = Pick(keys);
            }
            break;
        case 2:
            if (m.instances.empty()) return;
            edit.title = "Instance Properties";
            edit.node.index = Below(m.instances.size());
            // The page shows the arguments of an instance of a template only.
            edit.key = m.instances[edit.node.index].IsTemplate() && OneIn(2) ? "Template Parameters"
                                                                             : "Name";
            break;
        case 3:
            if (m.handlers.empty()) return;
            edit.title = "Handler Properties";
            edit.node.index = Below(m.handlers.size());
            edit.key = "Name";
            break;
        case 4:
            if (m.functions.empty()) return;
            edit.title = "Function Properties";
            edit.node.index = m.handlers.size() + Below(m.functions.size());
            edit.key = "Name";
            break;
        default:
            edit.title = "Module Properties";
            edit.node.text = module;
            edit.node.grandparent.reset();
            edit.key = OneIn(2) ? "Name" : "Template Parameters";
            break;
    }
    if (edit.key == "Name") edit.text = Pick(kNames);
    else if (edit.key == "Default Value" || edit.key == "Initial Value") edit.text = Pick(kValues);
    else if (edit.key == "Signal Condition") edit.text = Pick(kConditions);
    else if (edit.title == "Instance Properties") edit.text = Pick(kArguments);
    else if (edit.key == "Template Parameters") edit.text = OneIn(3) ? "class,T" : "";
    else edit.text = Pick(kTypes);
    ApplyEdit(module, std::move(edit));
}

// Template arguments given to an instance and taken away, and its module made a template or no
// longer one, as the instance's and the module's property pages type them.
void Walk::TemplateArguments() {
    const std::string module = PickModule();
    const Module& m = *GetProject().FindModule(module);
    if (m.instances.empty()) return;
    const std::size_t at = Below(m.instances.size());
    const Instance& instance = m.instances[at];
    const Module* shown = instance.GetModule();
    if (shown == nullptr) return;
    ui::ValidatedEdit edit;
    edit.node.selected = true;
    edit.key = "Template Parameters";
    if (!instance.IsTemplate() || OneIn(4)) {
        if (IsPackageModule(shown->name)) return;
        edit.title = "Module Properties";
        edit.node.text = shown->name;
        edit.text = instance.IsTemplate() ? "" : "class,T";
        ApplyEdit(shown->name, std::move(edit));
        return;
    }
    edit.title = "Instance Properties";
    edit.node.grandparent = module;
    edit.node.index = at;
    edit.text = Pick(kArguments);
    ApplyEdit(module, std::move(edit));
}

// One typed row of a property page, validated inside the change scope the page uses, and shown
// as the page shows it.
void Walk::ApplyEdit(const std::string& module, ui::ValidatedEdit edit) {
    const bool rename = edit.key == "Name";
    Note("edit " + edit.title + " " + std::to_string(edit.node.index) + " of " + module + ": " +
         edit.key + " = \"" + edit.text + "\"");
    Page(module);
    editor_.ClearSelection();
    edit.projectModified = !history_.AtSavedPoint();
    // A module renamed renames its word in every module's code; an element, in its own only,
    // whatever names the other modules bear.
    if (rename && edit.title == "Module Properties") anyCodeMayChange_ = true;
    if (rename) codeMayChange_.insert(module);
    ui::EditEffects effects;
    {
        ModulesChangeScope change("Edit " + edit.key, ui::EditReach(edit.title, edit.node));
        try {
            effects =
                ui::ValidateProperty(GetProject(), edit, [](const std::string&) { return true; });
        } catch (const Exception&) {
            // A refusal changes nothing.
        }
    }
    if (effects.paletteRename) {
        if (host_.moduleName == effects.paletteRename->first)
            host_.moduleName = effects.paletteRename->second;
        host_.RenamePage(effects.paletteRename->first, effects.paletteRename->second);
    }
    if (effects.showSourceInOpenEditors) host_.ShowSourceOfOpen();
    // What was typed in a renamed module goes with it.
    if (rename && edit.title == "Module Properties" && GetProject().FindModule(module) == nullptr)
        if (auto typed = typed_.extract(module)) {
            typed.key() = edit.text;
            typed_.insert(std::move(typed));
        }
}

void Walk::DeleteElementNode() {
    const std::string module = PickModule();
    Module& m = *GetProject().FindModule(module);
    ui::TreeNodeToDelete node;
    node.grandparentText = module;
    switch (Below(4)) {
        case 0:
            if (m.inPorts.empty()) return;
            node.image = ui::NodeImage::InPort;
            node.parentText = "Ports";
            node.text = Pick(m.inPorts).name;
            break;
        case 1:
            if (m.outPorts.empty()) return;
            node.image = ui::NodeImage::OutPort;
            node.parentText = "Ports";
            node.text = Pick(m.outPorts).name;
            break;
        case 2:
            if (m.instances.empty()) return;
            node.image = ui::NodeImage::Instance;
            node.parentText = "Instances";
            node.text = Pick(m.instances).name;
            break;
        default:
            if (m.wires.empty()) return;
            node.image = ui::NodeImage::Wire;
            node.parentText = "Wires";
            node.position = int(Below(m.wires.size()));
            node.text = m.wires[std::size_t(node.position)].name;
            break;
    }
    Note("delete node " + node.text + " of " + module);
    Page(module);
    editor_.ClearSelection();
    const ModulesChangeScope change("Delete " + node.text,
                                    ModulesReach::Of({node.parentText, module}));
    ui::DeleteTreeNode(GetProject(), node);
}

void Walk::DeleteModule() {
    const std::vector<std::string> modules = OwnModules();
    if (modules.size() < 2) return;
    const std::string module = Pick(modules);
    Note("delete module " + module);
    editor_.SelectArrowTool();
    editor_.ClearSelection();
    ui::TreeNodeToDelete node{ui::NodeImage::Module, module, GetProject().name, std::nullopt, 0};
    // The window shows the code of the modules left holding instances of it anew, and closes
    // its page.
    const std::vector<std::string> holders = ModulesHolding(GetProject(), module);
    {
        const ModulesChangeScope change("Delete " + module,
                                        ModulesReach::Of({node.parentText, module}));
        ui::DeleteTreeNode(GetProject(), node);
    }
    typed_.erase(module);
    host_.pages.erase(module);
    host_.ShowCodeOfOpen(holders);
    if (host_.moduleName == module) host_.moduleName.clear();
}

void Walk::AddModule() {
    std::string name = "m" + std::to_string(++added_);
    if (GetProject().FindModule(name) != nullptr) return;
    Note("add module " + name);
    editor_.ClearSelection();
    try {
        ui::AddNewModule(GetProject(), name);
    } catch (const Exception&) {
        // A name the project lists unread (a module renamed to it, then its file gone) is
        // refused, and nothing changes.
        return;
    }
    ShowPage(name);
}

void Walk::UndoOrRedo() {
    std::vector<std::string> candidates;
    const bool undo = OneIn(3) ? false : true;
    for (const std::string& name : OwnModules())
        if ((undo ? history_.UndoCount(name) : history_.RedoCount(name)) > 0)
            candidates.push_back(name);
    if (candidates.empty()) return;
    Reverse(Pick(candidates), undo);
}

// A refusal (a redo that would make a module hold itself) leaves the module as it is.
void Walk::Reverse(const std::string& module, bool undo) {
    if (GetProject().FindModule(module) == nullptr) return;
    if ((undo ? history_.UndoCount(module) : history_.RedoCount(module)) == 0) return;
    Note(std::string(undo ? "undo" : "redo") + " in " + module);
    Page(module);
    editor_.ClearSelection();
    // What the step renamed in the code comes back (or goes again) in its module.
    codeMayChange_.insert(module);
    Module& m = *GetProject().FindModule(module);
    undo ? UndoModuleChange(history_, m) : RedoModuleChange(history_, m);
}

void Walk::Save() {
    Note("save");
    GetProject().Save();
    // As the window's save clears its mark.
    history_.MarkSaved();
    saved_ = ImagesNow();
    savedUnread_ = UnreadNames();
}

// The project closed and its file opened again, as the window's Open does it.
void Walk::Reopen() {
    Note("reopen");
    editor_.SelectArrowTool();
    editor_.ClearSelection();
    history_.Clear();
    host_.pages.clear();
    const std::string file = GetProject().GetFileName();
    GetProject() = Project();
    const std::vector<std::string> warnings = GetProject().Open(file);
    // A module file that came back while the project listed its module unread may close a loop
    // no refusal could see: the open says so, and the loop stands until the user breaks it.
    loopFromOpen_ = !ModuleHoldingItself(GetProject()).empty();
    if (loopFromOpen_ &&
        std::none_of(warnings.begin(), warnings.end(), [](const std::string& warning) {
            return warning.find("A module cannot hold itself") != std::string::npos;
        }))
        throw Broken{"the project opened with a module holding itself and no warning"};
    history_.MarkSaved();
    saved_ = ImagesNow();
    savedUnread_ = UnreadNames();
    // The user code stands in the generated text, in the form the files give it.
    anyCodeMayChange_ = true;
}

// What the user sees after a save, a close and an open of the file: the same generated code.
void Walk::SaveAndReopen() {
    Save();
    const std::map<std::string, std::string> before = Generated();
    const std::vector<std::string> unread = UnreadNames();
    Reopen();
    // An unread module stays listed, unless its file came back since and the open read it.
    std::vector<std::string> stillUnread;
    for (const std::string& name : unread)
        if (GetProject().FindModule(name) == nullptr) stillUnread.push_back(name);
    if (UnreadNames() != stillUnread) {
        std::string was, now;
        for (const std::string& name : stillUnread) was += " " + name;
        for (const std::string& name : UnreadNames()) now += " " + name;
        throw Broken{"the project lists other unread modules after a save and an open:" + now +
                     " where it listed" + was};
    }
    // A module the open read again shows in its holders' code as it is, no longer as unread;
    // their drawings stay checked as every step checks them.
    std::set<std::string> cameBack;
    for (const std::string& name : unread)
        if (GetProject().FindModule(name) != nullptr) cameBack.insert(name);
    const auto showsOneCameBack = [&cameBack](const std::string& name) {
        const Module* m = GetProject().FindModule(name);
        return m != nullptr &&
               std::any_of(m->instances.begin(), m->instances.end(),
                           [&](const Instance& i) { return cameBack.count(i.moduleName) != 0; });
    };
    const std::map<std::string, std::string> after = Generated();
    for (const auto& [name, text] : before) {
        const auto now = after.find(name);
        if (now == after.end()) throw Broken{"the module " + name + " is gone after an open"};
        if (now->second != text && !showsOneCameBack(name))
            throw Broken{"the code generated for " + name + " after a save and an open differs:\n" +
                         FirstDifference(text, now->second)};
    }
}

// The output area of the export, which the walk does not read.
class NoLines : public ui::OutputLines {
public:
    void Clear() override {}
    void AppendLine(const std::string&) override {}
    void ReplaceLastLine(const std::string&) override {}
};

// The project exported as a package and imported into itself again: its modules come back as
// the package's, and the modules holding instances of them follow what the package holds now.
void Walk::ExportAndReimport() {
    Save();
    Note("export the package and import it again");
    ui::ExportSetting setting;
    setting.packageDirectory = folder_ + "/packages";
    setting.tag = "x64";
    setting.debugDll = false;
    setting.confirm = [](const std::string&) { return true; };
    NoLines lines;
    ui::ExportPackage(GetProject(), setting, lines);
    editor_.ClearSelection();
    const std::string name = GetProject().name;
    const ui::PackageReplacement replaced = ui::ReplaceProjectPackages(
        GetProject(), {ui::PackageFolder(setting.packageDirectory, name) + "/" + name + ".orn"});
    if (!replaced.error.empty()) throw Broken{"the package import failed: " + replaced.error};
    frontShownAnew_ = false;
}

// In the order of their names: an open lists them where the project file does.
std::vector<std::string> Walk::UnreadNames() const {
    std::vector<std::string> names;
    for (const Project::UnreadModule& unread : GetProject().unreadModules)
        names.push_back(unread.name);
    std::sort(names.begin(), names.end());
    return names;
}

// A line typed into the user-code region of a code page, as the page's edit hands the window
// its lines; now and then the end marker is deleted instead, which must keep the module's code.
void Walk::TypeCode() {
    const std::string module = PickModule();
    const Module& m = *GetProject().FindModule(module);
    const bool header = OneIn(2);
    const std::string text = header ? m.HeaderText() : m.SourceText();
    std::vector<std::string> lines;
    for (std::size_t from = 0;;) {
        const std::size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    const auto begin = std::find(lines.begin(), lines.end(), kUserCodeBegin);
    const auto end = std::find(lines.rbegin(), lines.rend(), kUserCodeEnd).base() - 1;
    if (begin == lines.end() || end < begin)
        throw Broken{"the " + std::string(header ? "header" : "source") + " of " + module +
                     " shows no user-code region"};
    const std::size_t from = std::size_t(begin - lines.begin()) + 1;
    const std::size_t at = from + Below(std::size_t(end - begin));
    const std::string page = header ? "header" : "source";
    if (OneIn(8)) {
        Note("delete the end marker of " + module + "'s " + page);
        lines.erase(end);
    } else {
        const std::string typed = "// typed note " + std::to_string(++typings_);
        Note("type \"" + typed + "\" in " + module + "'s " + page + " at line " +
             std::to_string(at));
        lines.insert(lines.begin() + std::ptrdiff_t(at), typed);
        (header ? typed_[module].first : typed_[module].second).push_back(typed);
        codeMayChange_.insert(module);
    }
    ShowPage(module);
    TypeInCodePage(host_, header ? CodePage::Header : CodePage::Source, lines);
}

// Open Module on a module file of the project's folder whose module the project does not hold:
// one deleted, or removed from the project while it could not be read.
void Walk::OpenModule() {
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
        const fs::path& path = entry.path();
        if (path.extension() != ".ornmod") continue;
        const std::string module = path.stem().string();
        if (GetProject().FindModule(module) != nullptr) continue;
        files.push_back(path.string());
    }
    if (files.empty()) return;
    std::sort(files.begin(), files.end());
    const std::string file = Pick(files);
    Note("open module " + fs::path(file).filename().string());
    editor_.ClearSelection();
    const ui::ModuleOpening opened = ui::OpenModuleIntoProject(GetProject(), file);
    typed_.erase(opened.moduleName);
    // The window opens its page in front.
    if (GetProject().FindModule(opened.moduleName) != nullptr) ShowPage(opened.moduleName);
}

// A module file moved away, then the project opened again: the project lists the module as one
// it could not read, and its holders show instances of a module it lacks.
void Walk::HideModuleFile() {
    // As a delete, it leaves a module to edit.
    if (OwnModules().size() < 2) return;
    std::vector<std::string> modules;
    const std::string module = Pick(OwnModules());
    Save();
    Note("move " + module + ".ornmod away");
    fs::create_directories(AwayFolder());
    fs::rename(folder_ + "/" + module + ".ornmod", AwayFolder() + "/" + module + ".ornmod");
    Reopen();
}

// A module file moved away comes back: the next open reads its module again, and Open Module
// can take it once the project no longer lists it.
void Walk::ReturnModuleFile() {
    if (!fs::exists(AwayFolder())) return;
    std::vector<std::string> modules;
    for (const fs::directory_entry& entry : fs::directory_iterator(AwayFolder()))
        modules.push_back(entry.path().stem().string());
    if (modules.empty()) return;
    std::sort(modules.begin(), modules.end());
    const std::string module = Pick(modules);
    Note("move " + module + ".ornmod back");
    fs::rename(AwayFolder() + "/" + module + ".ornmod", folder_ + "/" + module + ".ornmod");
}

// Remove from Project on a module the project could not read.
void Walk::RemoveUnread() {
    const std::vector<std::string> unread = UnreadNames();
    if (unread.empty()) return;
    const std::string module = Pick(unread);
    // Often with a module holding instances of it in front, its code naming it unread.
    const std::vector<std::string> holders = ModulesHolding(GetProject(), module);
    if (!holders.empty() && OneIn(2)) ShowPage(Pick(holders));
    Note("remove " + module + " from the project");
    editor_.ClearSelection();
    ui::RemoveUnreadFromProject(GetProject(), module);
    typed_.erase(module);
    // A command of the tree: the pages show their code anew only as they are told.
    frontShownAnew_ = false;
}

void Walk::Step() {
    codeMayChange_.clear();
    anyCodeMayChange_ = false;
    frontShownAnew_ = true;
    if (!plan_.empty()) {
        const std::function<void()> next = std::move(plan_.front());
        plan_.pop_front();
        next();
        return;
    }
    static const std::vector<std::pair<int, void (Walk::*)()>> weighted{
        {6, &Walk::InsertShape},
        {6, &Walk::DrawWire},
        {4, &Walk::MoveShape},
        {3, &Walk::DeleteSelected},
        {3, &Walk::CopySelected},
        {8, &Walk::EditProperty},
        {2, &Walk::DeleteElementNode},
        {1, &Walk::DeleteModule},
        {1, &Walk::AddModule},
        {8, &Walk::UndoOrRedo},
        {1, &Walk::Save},
        {1, &Walk::SaveAndReopen},
        {1, &Walk::ExportAndReimport},
        {3, &Walk::TypeCode},
        {1, &Walk::OpenModule},
        {1, &Walk::HideModuleFile},
        {1, &Walk::ReturnModuleFile},
        {1, &Walk::RemoveUnread},
        {2, &Walk::NestAcrossModules},
        {2, &Walk::TemplateArguments},
        {3, &Walk::DragPortOffItsWire}};
    int total = 0;
    for (const auto& entry : weighted) total += entry.first;
    int roll = int(Below(std::size_t(total)));
    for (const auto& [weight, step] : weighted) {
        if (roll < weight) {
            (this->*step)();
            return;
        }
        roll -= weight;
    }
}

// The modules as saved and compared for the mark. The hit rectangles of handlers, functions and
// texts are the last drawing's, which every paint takes again, and the bounds follow the
// symbols shown; neither is an edit of the user's.
Images Walk::ImagesNow() const {
    Images images;
    for (const Module& m : GetProject().GetModules()) {
        if (IsPackageModule(m.name)) continue;
        Module drawn = m;
        drawn.bounds = IRect();
        for (EHandler& h : drawn.handlers) h.hitRect = IRect();
        for (Function& f : drawn.functions) f.hitRect = IRect();
        for (Text& t : drawn.texts) t.hitRect = IRect();
        images.emplace(m.name, CaptureModule(drawn));
    }
    return images;
}

Code Walk::CodeNow() const {
    Code code;
    for (const Module& m : GetProject().GetModules())
        if (!IsPackageModule(m.name)) code[m.name] = {m.headerUserCode, m.sourceUserCode};
    return code;
}

std::map<std::string, std::string> Walk::Generated() const {
    std::map<std::string, std::string> texts;
    for (const Module& m : GetProject().GetModules())
        if (!IsPackageModule(m.name)) texts[m.name] = m.HeaderText() + m.SourceText();
    return texts;
}

// Every module is as its drawing gives it: the nets where wires touch, the connectors of its
// ports and every instance's pins, with the modules they show as they are now. A click, a page
// opening or a redraw refreshes them all, so anything stale here is a change no step holds.
void Walk::CheckPins() const {
    for (const Module& m : GetProject().GetModules()) {
        if (IsPackageModule(m.name)) continue;
        Module drawn = m;
        RefreshNets(drawn);
        for (std::size_t i = 0; i < m.instances.size(); ++i) {
            if (m.instances[i].GetModule() == nullptr) continue;
            if (m.instances[i].portMap != drawn.instances[i].portMap)
                throw Broken{"the pins of " + m.name + "'s instance " + m.instances[i].name +
                             " are not those of its drawing"};
        }
        for (std::size_t w = 0; w < m.wires.size(); ++w) {
            const Wire& was = m.wires[w];
            const Wire& now = drawn.wires[w];
            if (was.name != now.name || was.type != now.type || was.dataType != now.dataType ||
                was.junctions != now.junctions)
                throw Broken{"the wire " + std::to_string(w) + " of " + m.name +
                             " is not as its drawing gives it: " + was.name + " " +
                             std::to_string(int(was.type)) + " " + was.dataType + " where " +
                             now.name + " " + std::to_string(int(now.type)) + " " + now.dataType};
        }
        if (CaptureModule(m) != CaptureModule(drawn))
            throw Broken{"the module " + m.name + " is not as its drawing gives it"};
    }
}

// What a save and an open of each module file would give generates the same code.
void Walk::CheckRoundTrip() const {
    for (const Module& m : GetProject().GetModules()) {
        if (IsPackageModule(m.name)) continue;
        const Module read = ModuleFromImage(CaptureModule(m));
        const std::string was = m.HeaderText() + m.SourceText();
        const std::string now = read.HeaderText() + read.SourceText();
        if (now != was)
            throw Broken{"the code of " + m.name + " differs after its file is read back:\n" +
                         FirstDifference(was, now)};
    }
}

// A project that differs from the one saved shows the modified mark.
void Walk::CheckMark() const {
    if (!history_.AtSavedPoint()) return;
    const Images now = ImagesNow();
    for (const auto& [name, image] : now) {
        const auto was = saved_.find(name);
        if (was == saved_.end())
            throw Broken{"the module " + name + " was not saved but shows no modified mark"};
        if (was->second != image)
            throw Broken{"the module " + name + " differs from the saved one but shows no mark:\n" +
                         FirstDifference(was->second.file + was->second.headerUserCode +
                                             was->second.sourceUserCode,
                                         image.file + image.headerUserCode + image.sourceUserCode)};
    }
    if (now.size() != saved_.size())
        throw Broken{"a saved module is gone but the project shows no modified mark"};
    if (UnreadNames() != savedUnread_)
        throw Broken{"the project lists other unread modules than it saved but shows no mark"};
}

// Every instance of a drawing is in its module's generated code: declared and connected to the
// nets its drawing gives its pins when the project holds its module, else named by an #error,
// so that no build of the code goes on without it.
void Walk::CheckInstancesWritten() const {
    Project& project = GetProject();
    for (const Module& m : project.GetModules()) {
        if (IsPackageModule(m.name)) continue;
        const std::string code = m.HeaderText() + "\n" + m.SourceText() + "\n";
        const auto hasLine = [&code](const std::string& lead, const std::string& tail) {
            for (std::size_t from = 0; from < code.size();) {
                const std::size_t end = code.find('\n', from);
                const std::string line = code.substr(from, end - from);
                if (line.rfind(lead, 0) == 0 && line.size() >= lead.size() + tail.size() &&
                    line.find(tail, lead.size()) != std::string::npos)
                    return true;
                from = end + 1;
            }
            return false;
        };
        Module drawn = m;
        RefreshNets(drawn);
        for (std::size_t at = 0; at < m.instances.size(); ++at) {
            const Instance& i = m.instances[at];
            const Module* shown = project.FindModule(i.moduleName);
            if (shown == nullptr) {
                if (!hasLine("#error \"" + m.name + ": instance " + i.name + " ", i.moduleName))
                    throw Broken{"the code of " + m.name + " neither declares its instance " +
                                 i.name + " of " + i.moduleName + " nor names it by an #error"};
                continue;
            }
            // An instance of a template without arguments stops the compiler, naming it; one with
            // arguments is declared with them.
            const bool blank = i.templateArgs.find_first_not_of(" \t") == std::string::npos;
            if (i.IsTemplate() && blank &&
                !hasLine("#error \"" + m.name + ": instance " + i.name + " ", shown->name))
                throw Broken{"the code of " + m.name + " declares its instance " + i.name +
                             " of the template " + shown->name +
                             " without arguments and names it by no #error"};
            const std::string declared =
                "\t" + shown->name + (i.IsTemplate() ? "< " + i.templateArgs + " >" : "");
            if (!hasLine(declared, "\t\t" + i.name + ";"))
                throw Broken{"the code of " + m.name + " does not declare its instance " + i.name +
                             " as " + declared.substr(1)};
            const std::size_t ports =
                shown->inPorts.size() + shown->outPorts.size() + shown->gPorts.size();
            if (ports == 0) continue;
            std::string pins;
            const auto add = [&](const auto& list) {
                for (const auto& port : list) {
                    const auto net = drawn.instances[at].portMap.find(port.name);
                    pins +=
                        (pins.empty() ? "" : ", ") +
                        (net == drawn.instances[at].portMap.end() ? std::string("_") : net->second);
                }
            };
            add(shown->inPorts);
            add(shown->outPorts);
            add(shown->gPorts);
            if (!hasLine("\t", i.name + " ( " + pins + " );"))
                throw Broken{"the code of " + m.name + " does not connect its instance " + i.name +
                             " as drawn: " + i.name + " ( " + pins + " );"};
        }
    }
}

// What was typed in a code page stays in the module's code, whatever the steps since.
void Walk::CheckTyped() const {
    for (const auto& [name, typed] : typed_) {
        const Module* m = GetProject().FindModule(name);
        if (m == nullptr) continue;  // while the project cannot read it
        for (const auto& [lines, code, page] :
             {std::tuple(&typed.first, &m->headerUserCode, "header"),
              std::tuple(&typed.second, &m->sourceUserCode, "source")})
            for (const std::string& line : *lines)
                if (code->find("\n" + line) == std::string::npos)
                    throw Broken{"\"" + line + "\", typed in the " + page + " of " + name +
                                 ", is gone from its code"};
    }
}

// No module holds itself, directly or through others: every placement, rename, undo and redo
// that would close such a loop is refused. Only an open may find one, which it warns of.
void Walk::CheckNoModuleHoldsItself() {
    const std::vector<std::string> loop = ModuleHoldingItself(GetProject());
    if (loop.empty()) loopFromOpen_ = false;
    if (loop.empty() || loopFromOpen_) return;
    std::string chain;
    for (const std::string& name : loop) chain += (chain.empty() ? "" : " > ") + name;
    throw Broken{"a module holds itself: " + chain};
}

// The generated part of a page: a page not in front shows its user code anew when it comes to
// the front, and until then only what another module's change made of its generated part is
// told to it.
std::string GeneratedPart(const std::string& text) {
    const std::size_t begin = text.find(kUserCodeBegin);
    const std::size_t end = text.rfind(kUserCodeEnd);
    if (begin == std::string::npos || end == std::string::npos || end < begin) return text;
    return text.substr(0, begin) + text.substr(end);
}

// Every open code page shows its module's code as it is: a page left behind shows an #error,
// a declaration or a connection that is no longer so, and typing into the page in front would
// store its user code over the module's.
void Walk::CheckCodePages() const {
    for (const auto& [name, page] : host_.pages) {
        const Module* m = GetProject().FindModule(name);
        if (m == nullptr) continue;
        const bool front = name == host_.moduleName;
        const auto shownAs = [front](const std::string& text) {
            return front ? text : GeneratedPart(text);
        };
        for (const auto& [shown, code, kind] :
             {std::tuple(shownAs(page.header), shownAs(m->HeaderText()), "Header"),
              std::tuple(shownAs(page.source), shownAs(m->SourceText()), "Source")})
            if (shown != code)
                throw Broken{"the " + std::string(kind) + " page of " + name +
                             " shows other code than its module's:\n" +
                             FirstDifference(shown, code)};
    }
}

void Walk::CheckUnresolvedListed() const {
    // Found here from the drawings alone: an instance of a module the project lacks, a pin of a
    // port its module lacks, a pin on a net its holder lacks; each must lead a line of the list.
    const std::vector<std::string> listed = BuildListsUnresolved(GetProject());
    const auto require = [&listed](const std::string& lead) {
        if (std::none_of(listed.begin(), listed.end(),
                         [&](const std::string& line) { return line.rfind(lead, 0) == 0; }))
            throw Broken{"Build does not list " + lead + "..."};
    };
    Project& project = GetProject();
    for (const Module& m : project.GetModules()) {
        if (IsPackageModule(m.name)) continue;
        for (const Instance& i : m.instances) {
            const Module* shown = project.FindModule(i.moduleName);
            if (shown == nullptr) {
                // One the project lists unread is named as the tree names it.
                const bool unread = project.ListsUnreadModule(i.moduleName);
                require(m.name + ": instance " + i.name + " shows " + i.moduleName +
                        (unread ? " (unread)," : ","));
                continue;
            }
            if (i.IsTemplate() && i.templateArgs.find_first_not_of(" \t") == std::string::npos)
                require(m.name + ": instance " + i.name + " gives " + shown->name +
                        " no template arguments");
            for (const auto& [port, net] : i.portMap) {
                if (shown->FindPort(port) == nullptr)
                    require(m.name + ": instance " + i.name + " maps " + port + ",");
                else if (!net.empty() && net != "_" && m.FindWire(net) == nullptr &&
                         m.FindPort(net) == nullptr)
                    require(m.name + ": instance " + i.name + " maps " + port + " to " + net);
            }
        }
    }
}

void Walk::CheckUserCode(const Code& before) const {
    if (anyCodeMayChange_) return;
    const Code now = CodeNow();
    for (const auto& [name, code] : now) {
        const auto was = before.find(name);
        if (was == before.end() || codeMayChange_.count(name)) continue;
        if (was->second != code)
            throw Broken{"the user code of " + name + " changed, which the step did not rename in"};
    }
}

void Walk::Check(const std::string&) {
    CheckPins();
    CheckRoundTrip();
    CheckMark();
    CheckUnresolvedListed();
    CheckInstancesWritten();
    CheckTyped();
    CheckNoModuleHoldsItself();
    CheckCodePages();
}

FuzzResult Walk::Run(int steps) {
    FuzzResult result;
    try {
        SetUp();
        for (int i = 0; i < steps; ++i) {
            const Code code = CodeNow();
            const std::size_t noted = steps_.size();
            Step();
            if (steps_.size() == noted) continue;  // the roll found nothing to do
            if (frontShownAnew_) host_.ShowCode(host_.moduleName);
            CheckUserCode(code);
            Check(steps_.back());
        }
    } catch (const Broken& broken) {
        result.ok = false;
        result.failure = broken.what;
    } catch (const std::exception& e) {
        result.ok = false;
        result.failure = std::string("an edit threw: ") + e.what();
    }
    if (!result.ok && !steps_.empty())
        result.failure +=
            " (after step " + std::to_string(steps_.size()) + ": " + steps_.back() + ")";
    result.steps = std::move(steps_);
    return result;
}

}  // namespace

FuzzResult RunModelFuzz(std::uint32_t seed, int steps, const std::string& folder) {
    Walk walk(seed, folder);
    FuzzResult result = walk.Run(steps);
    if (!result.ok) result.failure = "seed " + std::to_string(seed) + ": " + result.failure;
    return result;
}

}  // namespace QN::Editor::fuzz
