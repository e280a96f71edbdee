#include "designer/ui/logic/property_edit_picks.h"

#include "designer/model/bundled_tools.h"
#include "designer/model/orn_designer_common.h"
#include "designer/project/orn_project.h"
#include "designer/ui/logic/element_type_texts.h"
#include "designer/ui/logic/property_edit_rows.h"
#include "designer/ui/logic/settings.h"
#include "platform/exception.h"

namespace QN::ui {

namespace {

using P = PickListEdit;

EditEffects HelpFile(const std::string& value) {
    EditEffects effects;
    if (WriteSetting("HelpFile", value)) effects.showHelpPage = true;
    else effects.settingsFailed = true;
    return effects;
}

// The kernel's library folder follows the compiler: "ORN_include" + "\" + its tag, from the
// include folder in effect, the one the page shows (the kernel that came with the designer while
// none is set). A failed step skips the later ones; what was written stays. While neither folder
// is set, both follow what came with the designer already: nothing is written that would tie
// them to this installation. No kernel at all counts as a failure: a library folder of "\" + tag
// alone is of no use.
EditEffects Compiler(const std::string& value) {
    EditEffects effects;
    if (!WriteSetting("Compiler", value)) {
        effects.settingsFailed = true;
        return effects;
    }
    const std::string include = Designer::OrnIncludeInEffect();
    if (include.empty()) {
        effects.settingsFailed = true;
        return effects;
    }
    const bool set = !ReadSetting("ORN_include").value_or("").empty() ||
                     !ReadSetting("ORN_lib").value_or("").empty();
    effects.settingsFailed =
        set && !WriteSetting("ORN_lib", Designer::KernelLibraryFolder(include));
    return effects;
}

[[noreturn]] void CannotFindModule() { throw Exception("Cannot find module"); }

EditEffects Changed() {
    EditEffects effects;
    effects.modified = true;
    effects.regenerate = true;
    return effects;
}

EditEffects Flag(bool& field, bool value) {
    if (field == value) return {};
    field = value;
    return Changed();
}

EditEffects Test(Designer::Module& module, bool test) {
    if (module.test == test) return {};
    module.test = test;
    EditEffects effects = Changed();
    effects.nodeImage = ModuleImage(test);
    effects.paletteButton = std::make_pair(module.name, !test);
    if (!test) {
        // A module that is no longer a test module runs nothing to trace or log into.
        module.traceFile.clear();
        module.logFile.clear();
    }
    for (const char* key : {"Trace File", "Log File"}) {
        RowUpdate row{key, std::nullopt, test, !test};
        if (!test) row.value = std::string();
        effects.rows.push_back(row);
    }
    return effects;
}

EditEffects ModuleRow(Project& project, const PickedValue& pick, P edit) {
    Module* module = pick.node.selected ? project.FindModule(pick.node.text) : nullptr;
    if (module == nullptr) CannotFindModule();
    switch (edit) {
        case P::PortAccess: return Flag(module->publicPorts, pick.value == "public");
        case P::InlineFunctions: return Flag(module->inlineFunctions, pick.value == "yes");
        default: return Test(*module, pick.value == "yes");
    }
}

EditEffects WireTypeRow(Module& module, const PickedValue& pick) {
    const Designer::WireType type = WireTypeFromText(pick.value);
    Wire& wire = WireAtNode(module, pick.node.index);
    if (wire.type == type) return {};
    module.SetNetType(std::string(wire.name), type);
    EditEffects effects = Changed();
    for (const RowDisplay& row : WireTypeDependentRows(wire))
        effects.rows.push_back({row.key, row.value, std::nullopt, row.readOnly});
    return effects;
}

EditEffects ElementRow(Project& project, const PickedValue& pick, P edit) {
    Module* module = ModuleOfElementNode(project, pick.node);
    if (module == nullptr) CannotFindModule();
    const std::size_t index = pick.node.index;
    switch (edit) {
        case P::WireType: return WireTypeRow(*module, pick);
        case P::ActionType: {
            EHandler& handler = HandlerAtNode(*module, index);
            const Designer::ActionType type = ActionTypeFromText(pick.value);
            if (handler.actionType == type) return {};
            handler.actionType = type;
            return Changed();
        }
        case P::FunctionType: {
            Function* function = FunctionAtNode(*module, index);
            const bool type = FunctionTypeFromText(pick.value);
            if (function == nullptr || function->functionType == type) return {};
            function->functionType = type;
            EditEffects effects = Changed();
            effects.nodeImage =
                ElementImage(Designer::ShapeKind::Function, type == Designer::FunctionType::Fiber);
            return effects;
        }
        default: {
            Text* text = TextAtNode(*module, index);
            const Designer::TextType type = TextTypeFromText(pick.value);
            if (text == nullptr || text->textType == type) return {};
            text->textType = type;
            return Changed();
        }
    }
}

}  // namespace

EditEffects ApplyPickedValue(Project& project, const PickedValue& pick) {
    switch (const P edit = ChoosePickListEdit(pick.title, pick.key)) {
        case P::None: return {};
        case P::HelpFile: return HelpFile(pick.value);
        case P::Compiler: return Compiler(pick.value);
        case P::PortAccess:
        case P::InlineFunctions:
        case P::Test: return ModuleRow(project, pick, edit);
        default: return ElementRow(project, pick, edit);
    }
}

}  // namespace QN::ui
