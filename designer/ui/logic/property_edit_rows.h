#pragma once

// Which edit a row of the property inspector runs: decided by the page title and the row key
// alone, exactly and case-sensitively, so that every handler dispatches the same way.

#include <string>
#include <vector>

namespace QN::Designer {
class Wire;
}

namespace QN::ui {

// The sub-editor behind a row's ellipsis button.
enum class EllipsisEditor {
    None,
    ProjectDirectory,
    ImportedPackages,
    IncludeDirectories,
    LinkDirectories,
    AdditionalDependencies,
    AdditionalDefines,
    DefaultWorkingDirectory,
    SettingFolder,  // "MSBuild Path", "ORN_include", "ORN_lib", "PackageDir"
    TraceFile,
    LogFile,
    Position,
    Triggers,
    Strings,
    PortConnections,
    AdditionalIncludes,
};
EllipsisEditor ChooseEllipsisEditor(const std::string& title, const std::string& key);

// The rows that take effect as soon as a value is picked.
enum class PickListEdit {
    None,
    HelpFile,
    Compiler,
    PortAccess,
    InlineFunctions,
    Test,
    WireType,
    ActionType,
    FunctionType,
    TextType,
};
PickListEdit ChoosePickListEdit(const std::string& title, const std::string& key);

// The typed rows, tested and applied when the row is validated.
enum class ValidatedRow {
    None,
    ProjectName,
    ModuleName,
    ModuleTemplateParameters,
    PageHeight,
    PageWidth,
    TraceFile,
    LogFile,
    PortName,
    PortDataType,
    PortDefaultValue,
    PortEventType,
    PortSignalCondition,
    InstanceName,
    InstanceTemplateParameters,
    NetName,
    NetDataType,
    NetInitialValue,
    NetEventType,
    NetSignalCondition,
    HandlerName,
    FunctionName,
    StackSize,
};
ValidatedRow ChooseValidatedRow(const std::string& title, const std::string& key);

// The wire page's rows that follow the wire's type, shown from the stored net values: an event
// hides its data type and initial value, and only the signalling kinds show an event type and a
// condition.
struct RowDisplay {
    std::string key;
    std::string value;
    bool readOnly = false;
    bool operator==(const RowDisplay&) const = default;
};
std::vector<RowDisplay> WireTypeDependentRows(const Designer::Wire& wire);

}  // namespace QN::ui
