/*
 * Maps a property page title and a row key to the edit the inspector runs, through small linear
 * tables matched by exact string comparison. Also builds the wire rows whose shown value and
 * read-only flag follow the wire's type. Each chooser returns None for a pair it does not know, so
 * callers can test the result before acting.
 */
#include "designer/ui/logic/property_edit_rows.h"

#include <array>
#include <utility>

#include "designer/model/shapes.h"

namespace QN::ui {

using namespace Designer;

namespace {

// Linear scan of a name table; the first exact match wins and an unmatched text gives fallback.
template <typename T, std::size_t N>
T Lookup(const std::array<std::pair<const char*, T>, N>& table, const std::string& text,
         T fallback) {
    for (const auto& [name, value] : table)
        if (text == name) return value;
    return fallback;
}

}  // namespace

EllipsisEditor ChooseEllipsisEditor(const std::string& title, const std::string& key) {
    using E = EllipsisEditor;
    // On the project page only the six table rows open editors; any other key there gives None
    // without reaching the checks below.
    if (title == "Project Properties") {
        static constexpr std::array<std::pair<const char*, E>, 6> projectRows{{
            {"Project Directory", E::ProjectDirectory},
            {"Imported Packages", E::ImportedPackages},
            {"Include Directories", E::IncludeDirectories},
            {"Link Directories", E::LinkDirectories},
            {"Additional Dependencies", E::AdditionalDependencies},
            {"Additional Defines", E::AdditionalDefines},
        }};
        return Lookup(projectRows, key, E::None);
    }
    // Matched on the key alone, so a "Default Working Directory" row on any page but the project's
    // opens this editor.
    if (key == "Default Working Directory") return E::DefaultWorkingDirectory;
    if (title == "Designer Properties" &&
        (key == "MSBuild Path" || key == "ORN_include" || key == "ORN_lib" || key == "PackageDir"))
        return E::SettingFolder;
    // These keys, like "Additional Includes" below, are matched on any page other than the
    // project's.
    if (key == "Trace File") return E::TraceFile;
    if (key == "Log File") return E::LogFile;
    if (key == "Position") return E::Position;
    // The remaining rows need their page title too; the same key on another page gives None.
    if (title == "Handler Properties" && key == "Triggers") return E::Triggers;
    if (title == "Text Properties" && key == "Strings") return E::Strings;
    if (title == "Instance Properties" && key == "Port Connections") return E::PortConnections;
    if (key == "Additional Includes") return E::AdditionalIncludes;
    return E::None;
}

namespace {

template <typename T>
struct PageRow {
    const char* title;
    const char* key;
    T edit;
};

// Both title and key must match exactly; the first matching row wins.
template <typename T, std::size_t N>
T LookupRow(const std::array<PageRow<T>, N>& rows, const std::string& title, const std::string& key,
            T fallback) {
    for (const PageRow<T>& row : rows)
        if (title == row.title && key == row.key) return row.edit;
    return fallback;
}

}  // namespace

PickListEdit ChoosePickListEdit(const std::string& title, const std::string& key) {
    using P = PickListEdit;
    // Nine pick-list rows. A pair not listed, such as the module page's "Name", gives None here
    // and is handled as a typed row.
    static constexpr std::array<PageRow<P>, 9> rows{{
        {"Designer Properties", "Help File", P::HelpFile},
        {"Designer Properties", "Compiler", P::Compiler},
        {"Module Properties", "Port Access", P::PortAccess},
        {"Module Properties", "Inline Functions", P::InlineFunctions},
        {"Module Properties", "Test", P::Test},
        {"Wire Properties", "Type", P::WireType},
        {"Handler Properties", "Action Type", P::ActionType},
        {"Function Properties", "Function Type", P::FunctionType},
        {"Text Properties", "Text Type", P::TextType},
    }};
    return LookupRow(rows, title, key, P::None);
}

ValidatedRow ChooseValidatedRow(const std::string& title, const std::string& key) {
    using V = ValidatedRow;
    // Rows sharing a key across pages, such as "Name", map to separate edits because the title is
    // part of the match.
    static constexpr std::array<PageRow<V>, 22> rows{{
        {"Project Properties", "Name", V::ProjectName},
        {"Module Properties", "Name", V::ModuleName},
        {"Module Properties", "Template Parameters", V::ModuleTemplateParameters},
        {"Module Properties", "Page Height", V::PageHeight},
        {"Module Properties", "Page Width", V::PageWidth},
        {"Module Properties", "Trace File", V::TraceFile},
        {"Module Properties", "Log File", V::LogFile},
        {"Port Properties", "Name", V::PortName},
        {"Port Properties", "Data Type", V::PortDataType},
        {"Port Properties", "Default Value", V::PortDefaultValue},
        {"Port Properties", "Event Type", V::PortEventType},
        {"Port Properties", "Signal Condition", V::PortSignalCondition},
        {"Instance Properties", "Name", V::InstanceName},
        {"Instance Properties", "Template Parameters", V::InstanceTemplateParameters},
        {"Wire Properties", "Name", V::NetName},
        {"Wire Properties", "Data Type", V::NetDataType},
        {"Wire Properties", "Initial Value", V::NetInitialValue},
        {"Wire Properties", "Event Type", V::NetEventType},
        {"Wire Properties", "Signal Condition", V::NetSignalCondition},
        {"Handler Properties", "Name", V::HandlerName},
        {"Function Properties", "Name", V::FunctionName},
        {"Function Properties", "Stack Size (Bytes)", V::StackSize},
    }};
    return LookupRow(rows, title, key, V::None);
}

std::vector<RowDisplay> WireTypeDependentRows(const Designer::Wire& wire) {
    // An Event wire shows its data type and initial value empty and read-only.
    const bool event = wire.type == WireType::Event;
    // Only these kinds show event type and condition editable. Any other type, such as Connector
    // or Event, shows them empty and read-only, so an Event wire has all four rows read-only.
    const bool signalling = wire.type == WireType::Wire || wire.type == WireType::Signal ||
                            wire.type == WireType::QSignal || wire.type == WireType::DirectSignal;
    return {
        {"Data Type", event ? std::string() : wire.dataType, event},
        {"Initial Value", event ? std::string() : wire.initialValue, event},
        {"Event Type", signalling ? wire.eventType : std::string(), !signalling},
        {"Signal Condition", signalling ? wire.signalCondition : std::string(), !signalling},
    };
}

}  // namespace QN::ui
