#include "designer/ui/logic/property_edit_validate.h"

#include "designer/project/name_rules.h"
#include "designer/project/orn_project.h"
#include "designer/ui/editor/selection_edit.h"
#include "designer/ui/logic/property_edit_names.h"
#include "designer/ui/logic/property_edit_numbers.h"
#include "designer/ui/logic/property_edit_rows.h"
#include "designer/ui/logic/property_page.h"
#include "platform/exception.h"
#include "util/paths.h"
#include "util/strings.h"

namespace QN::ui {

namespace {

using V = ValidatedRow;

[[noreturn]] void Refuse(const std::string& message) { throw Exception(message); }

void CheckText(const std::string& text, ReservedSet set) {
    if (ContainsReserved(text, set)) Refuse(NotAValidName(text));
}

// An element's new name, refused with the rule it breaks. kind names the element.
void CheckNewName(const std::string& name, const std::string& kind, const Project& project) {
    if (std::string refusal = Designer::ElementNameRefusal(kind, name, project.name);
        !refusal.empty())
        Refuse(refusal);
}

// Every stored value edit ends the same way.
EditEffects Changed() {
    EditEffects effects;
    effects.modified = true;
    effects.regenerate = true;
    return effects;
}

// A code text (types, conditions, template arguments): equal stops, the code-text set refuses.
template <typename Store>
EditEffects CodeTextEdit(const std::string& stored, const std::string& text, Store store) {
    if (text == stored) return {};
    CheckText(text, ReservedSet::CodeText);
    store();
    return Changed();
}

// A text stored as typed (default and initial values, module template parameters).
template <typename Store>
EditEffects PlainEdit(const std::string& stored, const std::string& text, Store store) {
    if (text == stored) return {};
    store();
    return Changed();
}

EditEffects RenameProject(Project& project, const ValidatedEdit& edit, const Confirm& confirm) {
    const std::string& name = edit.text;
    if (name == project.name) return {};
    // The store's rule, so that a name typed here and one given to the store are refused alike.
    if (std::string refusal = Designer::ProjectNameRefusal(name, project); !refusal.empty())
        Refuse(refusal);
    if (!edit.node.selected) Refuse("Internal Error");
    const std::string file = project.directory + name + ".orn";
    if (!ConfirmOverwrite({file}, confirm)) {
        EditEffects declined;
        declined.restoreRow = true;
        return declined;
    }
    const std::string oldName = project.name;
    project.name = name;
    // Module sources name the project (its header, its macros) in their user code; closed
    // modules are written at the next save just as open ones are, so all of them follow.
    for (Module& module : project.modules)
        if (!Designer::IsPackageModule(module.name))
            util::ReplaceAll(module.sourceUserCode, oldName, name, true);
    EditEffects effects;
    effects.modified = true;
    effects.nodeText = name;
    effects.showSourceInOpenEditors = true;
    effects.warning = Designer::NotACppNameText("project", name);
    return effects;
}

// The modules the project could not read were not there to follow a rename: an instance of the
// renamed module in one of them, or its name in their code, still says the old name.
std::string UnreadModulesMissRename(const Project& project, const std::string& oldName,
                                    const std::string& newName) {
    if (project.unreadModules.empty()) return {};
    std::string names;
    for (const Project::UnreadModule& u : project.unreadModules)
        names += (names.empty() ? "" : ", ") + util::EscapeControls(u.name);
    return "The project lists " +
           std::string(project.unreadModules.size() == 1 ? "a module" : "modules") +
           " it could not read (" + names + "), which did not follow the rename: where " +
           (project.unreadModules.size() == 1 ? "it uses" : "they use") + " the module " + oldName +
           " (an instance, its code), " + (project.unreadModules.size() == 1 ? "it" : "they") +
           " will still name " + oldName + ", not " + newName + ", once read again.";
}

EditEffects RenameModule(Project& project, Module& module, const std::string& name,
                         const Confirm& confirm) {
    if (name == module.name) return {};
    if (std::string refusal = Designer::ModuleNameRefusal(name, project); !refusal.empty())
        Refuse(refusal);
    if (project.FindModule(name) != nullptr)
        Refuse("Module with this name already exists:\n\n" + name);
    const std::string base = project.directory + name;
    if (!ConfirmOverwrite({base + ".h", base + ".cpp", base + ".ornmod"}, confirm)) {
        EditEffects declined;
        declined.restoreRow = true;
        return declined;
    }
    const std::string oldName = module.name;
    if (!project.RenameModule(oldName, name))
        Refuse("Module with this name already exists:\n\n" + name);
    EditEffects effects = Changed();
    effects.nodeText = name;
    effects.pageCaption = name;
    effects.paletteRename = std::make_pair(oldName, name);
    effects.warning = Designer::NotACppNameText("module", name);
    if (std::string unread = UnreadModulesMissRename(project, oldName, name); !unread.empty())
        effects.warning += (effects.warning.empty() ? "" : "\n\n") + unread;
    return effects;
}

EditEffects PageUnits(std::int32_t& field, const std::string& text) {
    const std::int32_t units = PageUnitsFromText(text);
    if (units == field) return {};
    field = units;
    EditEffects effects = Changed();
    effects.resizeView = true;
    return effects;
}

EditEffects RunFile(const Project& project, std::string& field, const std::string& text,
                    bool projectModified) {
    EditEffects effects;
    const std::string stored =
        text.empty() ? std::string() : util::RelativeWhenAbsolute(project.directory, text);
    if (stored != field) {
        field = stored;
        effects.modified = true;
    }
    // The generated main names these files; it follows whatever is unsaved.
    effects.regenerate = effects.modified || projectModified;
    return effects;
}

EditEffects ModulePage(Project& project, const ValidatedEdit& edit, V row, const Confirm& confirm) {
    Module* module = edit.node.selected ? project.FindModule(edit.node.text) : nullptr;
    if (module == nullptr) Refuse("Cannot find original module");
    const std::string& text = edit.text;
    switch (row) {
        case V::ModuleName: return RenameModule(project, *module, text, confirm);
        case V::ModuleTemplateParameters:
            return PlainEdit(module->templateParameters, text,
                             [&] { module->templateParameters = text; });
        case V::PageHeight: return PageUnits(module->pageHeight, text);
        case V::PageWidth: return PageUnits(module->pageWidth, text);
        case V::TraceFile: return RunFile(project, module->traceFile, text, edit.projectModified);
        case V::LogFile: return RunFile(project, module->logFile, text, edit.projectModified);
        default: return {};
    }
}

Module& ElementModule(Project& project, const TreeSelection& node, const char* missing) {
    Module* module = ModuleOfElementNode(project, node);
    if (module == nullptr) Refuse(missing);
    return *module;
}

EditEffects PortPage(Project& project, const ValidatedEdit& edit, V row) {
    Module& module = ElementModule(project, edit.node, "Cannot find port module");
    PortBase* port = PortAtNode(module, edit.node.index);
    if (port == nullptr) Refuse("Cannot find selected port");
    const std::string& text = edit.text;
    switch (row) {
        case V::PortName: {
            if (text == port->name) return {};
            CheckNewName(text, "port", project);
            if (module.FindPort(text) != nullptr) Refuse("Port " + text + " already exists");
            // The port's own net bears its name; a net of the new name is another one, which
            // the rename would silently join to it.
            if (module.FindWire(text) != nullptr) Refuse("Net " + text + " already exists");
            const std::string oldName = port->name;
            module.RenamePort(oldName, text);
            EditEffects effects = Changed();
            effects.nodeText = text;
            effects.refreshFolders.push_back("Wires");
            effects.warning = Designer::NotACppNameText("port", text);
            return effects;
        }
        case V::PortDataType: {
            EditEffects effects = CodeTextEdit(port->dataType, text, [&] {
                module.SetPortDataType(port->name, text);
                // Handing the type to the port's nets names them after this port, also a net
                // that reaches an earlier port. The nets are derived again as the module's page
                // derives them when it opens (the first port on a net names it), so that the
                // project reopens with the nets it was saved with.
                Editor::RefreshNets(module);
            });
            if (effects.modified) effects.refreshFolders.push_back("Wires");
            return effects;
        }
        case V::PortDefaultValue:
            return PlainEdit(port->defaultValue, text, [&] { port->defaultValue = text; });
        case V::PortEventType:
            return CodeTextEdit(port->eventType, text, [&] { port->eventType = text; });
        case V::PortSignalCondition:
            return CodeTextEdit(port->signalCondition, text, [&] { port->signalCondition = text; });
        default: return {};
    }
}

EditEffects InstancePage(Project& project, const ValidatedEdit& edit, V row) {
    Module& module = ElementModule(project, edit.node, "Cannot find instance module");
    Instance& instance = InstanceAtNode(module, edit.node.index);
    const std::string& text = edit.text;
    if (row == V::InstanceTemplateParameters)
        return CodeTextEdit(instance.templateArgs, text, [&] { instance.templateArgs = text; });
    if (row != V::InstanceName || text == instance.name) return {};
    CheckNewName(text, "instance", project);
    if (module.FindInstance(text) != nullptr) Refuse("Instance " + text + " already exists");
    const std::string oldName = instance.name;
    instance.name = text;
    module.ReplaceInUserCode(oldName, text);
    EditEffects effects = Changed();
    effects.nodeText = text;
    effects.warning = Designer::NotACppNameText("instance", text);
    return effects;
}

EditEffects WirePage(Project& project, const ValidatedEdit& edit, V row) {
    Module& module = ElementModule(project, edit.node, "Cannot find wire module");
    Wire& wire = WireAtNode(module, edit.node.index);
    const std::string& text = edit.text;
    // A connector's name and values are its port's: its page shows them read-only, and a row
    // the page does not offer for editing is not edited, whoever asks.
    const PropertyPage page = BuildWirePage(&wire);
    if (const PropertyRow* shown = page.Find(edit.key); shown == nullptr || shown->readOnly)
        return {};
    // The net's name is copied: the setters rename and retype the wires holding it.
    const std::string net = wire.name;
    switch (row) {
        case V::NetName: {
            if (text == net) return {};
            CheckNewName(text, "net", project);
            // Another net's (or port's) name would join the two nets without a wire drawn
            // between them, and the user code of each would then name the other.
            if (module.FindWire(text) != nullptr) Refuse("Net " + text + " already exists");
            if (module.FindPort(text) != nullptr) Refuse("Port " + text + " already exists");
            module.RenameNet(net, text);
            EditEffects effects = Changed();
            effects.folderNodesRename = std::make_pair(net, text);
            effects.warning = Designer::NotACppNameText("net", text);
            return effects;
        }
        case V::NetDataType:
            return CodeTextEdit(wire.dataType, text, [&] { module.SetNetDataType(net, text); });
        case V::NetInitialValue:
            return PlainEdit(wire.initialValue, text,
                             [&] { module.SetNetInitialValue(net, text); });
        case V::NetEventType:
            return CodeTextEdit(wire.eventType, text, [&] { module.SetNetEventType(net, text); });
        case V::NetSignalCondition:
            return CodeTextEdit(wire.signalCondition, text,
                                [&] { module.SetNetSignalCondition(net, text); });
        default: return {};
    }
}

// Handlers and functions share one name space in the generated class. kind names the element
// in the warning about a name that is no C++ name.
EditEffects RenameFunction(Project& project, Module& module, std::string& name,
                           const std::string& text, const std::string& kind) {
    if (text == name) return {};
    CheckNewName(text, kind, project);
    if (module.FindHandler(text) != nullptr || module.FindFunction(text) != nullptr)
        Refuse("Function " + text + " already exists");
    const std::string oldName = name;
    name = text;
    module.ReplaceInUserCode(oldName, text);
    EditEffects effects = Changed();
    effects.nodeText = text;
    effects.warning = Designer::NotACppNameText(kind, text);
    return effects;
}

EditEffects HandlerPage(Project& project, const ValidatedEdit& edit) {
    Module& module = ElementModule(project, edit.node, "Cannot find handler module");
    EHandler& handler = HandlerAtNode(module, edit.node.index);
    return RenameFunction(project, module, handler.name, edit.text, "handler");
}

EditEffects FunctionPage(Project& project, const ValidatedEdit& edit, V row) {
    Module& module = ElementModule(project, edit.node, "Cannot find handler module");
    Function* function = FunctionAtNode(module, edit.node.index);
    if (function == nullptr) return {};
    if (row == V::FunctionName)
        return RenameFunction(project, module, function->name, edit.text, "function");
    const std::int32_t size = StackSizeFromText(edit.text);
    if (size <= 0) Refuse("Invalid Stack Size");
    if (size == function->stackSize) return {};
    function->stackSize = size;
    return Changed();
}

}  // namespace

EditEffects ValidateProperty(Project& project, const ValidatedEdit& edit, const Confirm& confirm) {
    const std::string& title = edit.title;
    const V row = ChooseValidatedRow(title, edit.key);
    // The module, port, instance and wire pages find their object for every key, so that a page
    // left behind by a change elsewhere reports itself at once.
    if (title == "Project Properties")
        return row == V::ProjectName ? RenameProject(project, edit, confirm) : EditEffects{};
    if (title == "Module Properties") return ModulePage(project, edit, row, confirm);
    if (title == "Port Properties") return PortPage(project, edit, row);
    if (title == "Instance Properties") return InstancePage(project, edit, row);
    if (title == "Wire Properties") return WirePage(project, edit, row);
    if (row == V::HandlerName) return HandlerPage(project, edit);
    if (row == V::FunctionName || row == V::StackSize) return FunctionPage(project, edit, row);
    return {};
}

}  // namespace QN::ui
