/*
 * Builds the property inspector's pages as plain data (a title and its rows in display order) from
 * the project model and the designer's settings. Each Build function reads one object, and the Row
 * helpers set each row's edit style, read-only flag and pick list. Each element builder returns
 * only its title for a null pointer. Row keys built here are the ones PropertyPage::Find looks up,
 * and ValidateProperty rebuilds the wire page to see whether a row is editable, so changing a key
 * or a read-only flag here changes which edits are accepted.
 */
#include "designer/ui/logic/property_page.h"

#include "designer/ui/logic/element_type_texts.h"

#include "designer/ui/logic/property_edit_numbers.h"
#include "designer/ui/logic/settings.h"

#include "designer/model/bundled_tools.h"
#include "designer/model/orn_designer_common.h"
#include "designer/project/orn_project.h"
#include "util/identity.h"
#include "util/paths.h"

#include <cstdlib>

namespace QN::ui {

using namespace QN::Designer;

namespace {

const std::vector<std::string> kYesNo{"yes", "no"};

// Each row starts with an empty edit mask (the last field). BuildModulePage sets a mask afterwards
// on the two page-size rows only.
PropertyRow Row(std::string key, std::string value, EditStyle style = EditStyle::Simple,
                bool readOnly = false, std::vector<std::string> pickList = {}) {
    return PropertyRow{std::move(key), std::move(value), style, std::move(pickList), readOnly, ""};
}

PropertyRow ReadOnlyRow(std::string key, std::string value) {
    return Row(std::move(key), std::move(value), EditStyle::Simple, true);
}

PropertyRow CountRow(std::string key, std::size_t count) {
    return ReadOnlyRow(std::move(key), std::to_string(count));
}

// Position rows are read-only but keep the Ellipsis style, so they show a button while their text
// cannot be typed into.
PropertyRow PositionRow(const IPoint& p) {
    return Row("Position", PositionText(p.x, p.y), EditStyle::Ellipsis, true);
}

// Returns "(Strings)" as soon as one entry is non-empty. For example, {"", "inc"} gives
// "(Strings)", while {"", ""} or an empty list gives an empty cell.
std::string ListMarker(const ConfigurationLists& lists) {
    for (const std::string& list : lists) {
        if (!list.empty()) return "(Strings)";
    }
    return "";
}

}  // namespace

// Scans the rows in order and returns the first one with the key; the keys within each page built
// here are distinct. The pointer stays valid only while the page's rows vector is left unchanged.
const PropertyRow* PropertyPage::Find(const std::string& key) const {
    for (const PropertyRow& row : rows) {
        if (row.key == key) return &row;
    }
    return nullptr;
}

// The three folder values are already the ones in effect. The optional values stay as read, so
// BuildDesignerPage can tell a missing value from a set one and choose its fallback. An unset HOME
// leaves userProfile empty.
DesignerSettings ReadDesignerSettings() {
    DesignerSettings s;
    s.productName = GetProductName();
    s.build = util::ExeVersionText();
    s.defaultDir = ReadSetting("DefaultDir");
    s.compiler = ReadSetting("Compiler");
    s.helpFile = ReadSetting("HelpFile");
    if (const char* home = std::getenv("HOME")) s.userProfile = home;
    s.msbuildPath = MSBuildFolderInEffect();
    s.ornInclude = OrnIncludeInEffect();
    s.ornLib = OrnLibInEffect();
    s.packageDir = ReadSetting("PackageDir");
    return s;
}

std::string FlagText(bool flag) { return flag ? "yes" : "no"; }

// A missing or empty-read setting falls back as the page's rows say; the default working folder
// is only shown here, never written back. The store reads a missing value as "" once its key
// exists (any setting written makes it), so an empty value is a missing one.
PropertyPage BuildDesignerPage(const DesignerSettings& s) {
    PropertyPage page{"Designer Properties", {}};
    page.rows.push_back(ReadOnlyRow("Version", s.productName));
    page.rows.push_back(ReadOnlyRow("Build", s.build));
    // For example, with no default folder stored (or an empty one) and HOME set to "/home/u", the
    // row shows "/home/u/Documents/ORN Projects". With HOME unset it shows "/Documents/ORN
    // Projects".
    const std::string defaultDir = s.defaultDir && !s.defaultDir->empty()
                                       ? *s.defaultDir
                                       : s.userProfile.value_or("") + "/Documents/ORN Projects";
    page.rows.push_back(Row("Default Working Directory", defaultDir, EditStyle::Ellipsis, true));
    // An empty value (the settings key exists, the value not) builds with Visual C++ 2005 too.
    const std::string compiler = s.compiler && !s.compiler->empty()
                                     ? *s.compiler
                                     : CompilerSettingText(CompilerKind::VisualCpp2005);
    page.rows.push_back(
        Row("Compiler", compiler, EditStyle::PickList, true, OfferedCompilerSettings()));
    // Anything other than exactly "local" shows "web", including a missing setting.
    page.rows.push_back(Row("Help File", s.helpFile == "local" ? "local" : "web",
                            EditStyle::PickList, true, {"local", "web"}));
    // The folders a user would otherwise write into settings files by hand; each is chosen
    // through a folder dialog.
    for (const auto& [key, value] : {std::pair{"MSBuild Path", s.msbuildPath},
                                     {"ORN_include", s.ornInclude},
                                     {"ORN_lib", s.ornLib},
                                     {"PackageDir", s.packageDir.value_or("")}})
        page.rows.push_back(Row(key, value, EditStyle::Ellipsis, true));
    return page;
}

PropertyPage BuildProjectPage(const Project& project) {
    PropertyPage page{"Project Properties", {}};
    // Name is the only row on this page that can be typed into; every other row is read-only or a
    // count.
    page.rows.push_back(Row("Name", project.name));
    page.rows.push_back(Row("Project Directory", project.directory, EditStyle::Ellipsis, true));
    page.rows.push_back(CountRow("Number of Modules", project.modules.size()));
    std::string packages;
    // Only the base name of each package path is shown, joined by ", ", so two packages in
    // different folders with the same base name look alike.
    for (const std::string& path : project.packages) {
        if (!packages.empty()) packages += ", ";
        packages += util::BaseName(path);
    }
    page.rows.push_back(Row("Imported Packages", packages, EditStyle::Ellipsis, true));
    page.rows.push_back(Row("Include Directories", ListMarker(project.includeDirectories),
                            EditStyle::Ellipsis, true));
    page.rows.push_back(
        Row("Link Directories", ListMarker(project.linkDirectories), EditStyle::Ellipsis, true));
    page.rows.push_back(Row("Additional Dependencies", ListMarker(project.dependencies),
                            EditStyle::Ellipsis, true));
    page.rows.push_back(
        Row("Additional Defines", ListMarker(project.defines), EditStyle::Ellipsis, true));
    return page;
}

PropertyPage BuildModulePage(const Module* m) {
    PropertyPage page{"Module Properties", {}};
    if (!m) return page;
    page.rows.push_back(Row("Name", m->name));
    page.rows.push_back(Row("Template Parameters", m->templateParameters));
    for (const auto& [key, value] :
         {std::pair{"Page Height", m->pageHeight}, std::pair{"Page Width", m->pageWidth}}) {
        // Page Height and Page Width are the module's stored page units and are editable; the
        // validator's PageUnits turns the typed text back into a number.
        PropertyRow row = Row(key, std::to_string(value));
        row.editMask = "0;0;";
        page.rows.push_back(row);
    }
    page.rows.push_back(Row("Port Access", m->publicPorts ? "public" : "private",
                            EditStyle::PickList, true, {"public", "private"}));
    page.rows.push_back(
        Row("Inline Functions", FlagText(m->inlineFunctions), EditStyle::PickList, true, kYesNo));
    page.rows.push_back(Row("Test", FlagText(m->test), EditStyle::PickList, true, kYesNo));
    // Only a test module writes a trace or a log, so only there are the rows editable.
    const EditStyle fileStyle = m->test ? EditStyle::Ellipsis : EditStyle::Simple;
    // For a module that is not a test module, both file rows are read-only and Simple, so neither
    // a button nor typing can change them, though the stored paths still show.
    page.rows.push_back(Row("Trace File", m->traceFile, fileStyle, !m->test));
    page.rows.push_back(Row("Log File", m->logFile, fileStyle, !m->test));
    page.rows.push_back(
        Row("Additional Includes", m->additionalIncludes, EditStyle::Ellipsis, true));
    page.rows.push_back(CountRow("Number of Inputs", m->inPorts.size()));
    page.rows.push_back(CountRow("Number of Outputs", m->outPorts.size()));
    page.rows.push_back(CountRow("Number of Generic Ports", m->gPorts.size()));
    page.rows.push_back(CountRow("Number of Instances", m->instances.size()));
    page.rows.push_back(CountRow("Number of Wires", m->wires.size()));
    page.rows.push_back(CountRow("Number of Prints", m->prints.size()));
    page.rows.push_back(CountRow("Number of Handlers", m->handlers.size()));
    page.rows.push_back(CountRow("Number of Functions", m->functions.size()));
    page.rows.push_back(CountRow("Number of Texts", m->texts.size()));
    // This Height and Width come from the module's bounds, not from the stored page size. For
    // example, topLeft (10,20) and bottomRight (110,70) give Height 50 and Width 100.
    page.rows.push_back(
        ReadOnlyRow("Height", std::to_string(m->bounds.bottomRight.y - m->bounds.topLeft.y)));
    page.rows.push_back(
        ReadOnlyRow("Width", std::to_string(m->bounds.bottomRight.x - m->bounds.topLeft.x)));
    return page;
}

PropertyPage BuildPortPage(const PortBase* port) {
    PropertyPage page{"Port Properties", {}};
    if (!port) return page;
    page.rows.push_back(Row("Name", port->name));
    page.rows.push_back(Row("Data Type", port->dataType));
    page.rows.push_back(Row("Default Value", port->defaultValue));
    // Only an output port gets the Event Type and Signal Condition rows.
    if (port->Kind() == Designer::ShapeKind::OutPort) {
        page.rows.push_back(Row("Event Type", port->eventType));
        page.rows.push_back(Row("Signal Condition", port->signalCondition));
    }
    page.rows.push_back(PositionRow(port->position));
    return page;
}

PropertyPage BuildInstancePage(const Instance* instance) {
    PropertyPage page{"Instance Properties", {}};
    if (!instance) return page;
    page.rows.push_back(Row("Name", instance->name));
    // The Template Parameters row appears only for a template instance.
    if (instance->IsTemplate())
        page.rows.push_back(Row("Template Parameters", instance->templateArgs));
    page.rows.push_back(ReadOnlyRow("Module Name", instance->moduleName));
    page.rows.push_back(Row("Port Connections", "(List)", EditStyle::Ellipsis, true));
    page.rows.push_back(PositionRow(instance->position));
    const IRect r = instance->GetRect();
    page.rows.push_back(ReadOnlyRow("Height", std::to_string(r.bottomRight.y - r.topLeft.y)));
    page.rows.push_back(ReadOnlyRow("Width", std::to_string(r.bottomRight.x - r.topLeft.x)));
    return page;
}

PropertyPage BuildWirePage(const Wire* wire) {
    PropertyPage page{"Wire Properties", {}};
    if (!wire) return page;
    const WireType type = wire->type;
    const bool connector = type == WireType::Connector;
    // A connector's name is read-only. WirePage in the validator checks this flag before editing,
    // so this is what keeps a connector's name, which is its port's, from being renamed.
    page.rows.push_back(Row("Name", wire->name, EditStyle::Simple, connector));
    if (connector) {
        page.rows.push_back(ReadOnlyRow("Type", WireTypeText(type)));
    } else {
        page.rows.push_back(
            Row("Type", WireTypeText(type), EditStyle::PickList, true, WireTypeChoices()));
        const bool event = type == WireType::Event;
        // An event wire shows Data Type and Initial Value blank and read-only, even if the wire
        // holds stored values for them.
        page.rows.push_back(
            Row("Data Type", event ? "" : wire->dataType, EditStyle::Simple, event));
        page.rows.push_back(
            Row("Initial Value", event ? "" : wire->initialValue, EditStyle::Simple, event));
        // Event is not among these four types, so an event wire has all four typed rows blank and
        // read-only. Any other type outside the list also gets blank, read-only Event Type and
        // Signal Condition rows.
        const bool signalLike = type == WireType::Wire || type == WireType::Signal ||
                                type == WireType::QSignal || type == WireType::DirectSignal;
        page.rows.push_back(
            Row("Event Type", signalLike ? wire->eventType : "", EditStyle::Simple, !signalLike));
        page.rows.push_back(Row("Signal Condition", signalLike ? wire->signalCondition : "",
                                EditStyle::Simple, !signalLike));
    }
    page.rows.push_back(PositionRow(wire->labelPosition));
    page.rows.push_back(CountRow("Number of Points", wire->points.size()));
    return page;
}

PropertyPage BuildHandlerPage(const EHandler* handler) {
    PropertyPage page{"Handler Properties", {}};
    if (!handler) return page;
    page.rows.push_back(Row("Name", handler->name));
    page.rows.push_back(PositionRow(handler->position));
    page.rows.push_back(Row("Action Type", ActionTypeText(handler->actionType), EditStyle::PickList,
                            true, ActionTypeChoices()));
    // The triggers are joined by "," with no spaces, in the container's order; for example,
    // triggers a and b give "a,b".
    std::string triggers;
    for (const std::string& trigger : handler->triggers) {
        if (!triggers.empty()) triggers += ",";
        triggers += trigger;
    }
    page.rows.push_back(Row("Triggers", triggers, EditStyle::Ellipsis, true));
    return page;
}

PropertyPage BuildFunctionPage(const Function* function) {
    PropertyPage page{"Function Properties", {}};
    if (!function) return page;
    page.rows.push_back(Row("Name", function->name));
    page.rows.push_back(Row("Function Type", FunctionTypeText(function->functionType),
                            EditStyle::PickList, true, FunctionTypeChoices()));
    // A stack size of 0 shows as an empty cell rather than "0". The validator refuses any typed
    // size that parses to zero or below.
    page.rows.push_back(
        Row("Stack Size (Bytes)", function->stackSize ? std::to_string(function->stackSize) : ""));
    page.rows.push_back(PositionRow(function->position));
    return page;
}

PropertyPage BuildTextPage(const Text* text) {
    PropertyPage page{"Text Properties", {}};
    if (!text) return page;
    page.rows.push_back(Row("Text Type", TextTypeText(text->textType), EditStyle::PickList, true,
                            TextTypeChoices()));
    page.rows.push_back(PositionRow(text->position));
    // Unlike the project page's list rows, this row always shows "(Strings)", whatever the text
    // holds.
    page.rows.push_back(Row("Strings", "(Strings)", EditStyle::Ellipsis, true));
    return page;
}

}  // namespace QN::ui
