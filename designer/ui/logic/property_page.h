#pragma once

#include <optional>
#include <string>
#include <vector>

namespace QN::Designer {
class Project;
class Module;
class PortBase;
class Instance;
class Wire;
class EHandler;
class Function;
class Text;
}  // namespace QN::Designer

// The property inspector's pages as plain data: a title and its rows. The main window puts a
// page into its grid; everything a page shows is decided here.
namespace QN::ui {

enum class EditStyle { Simple, Ellipsis, PickList };

struct PropertyRow {
    std::string key;
    std::string value;
    EditStyle style = EditStyle::Simple;
    std::vector<std::string> pickList;
    bool readOnly = false;
    std::string editMask;  // in the class library's notation, "" for none

    friend bool operator==(const PropertyRow&, const PropertyRow&) = default;
};

struct PropertyPage {
    std::string title;
    std::vector<PropertyRow> rows;

    // The row of that key, or null.
    const PropertyRow* Find(const std::string& key) const;
};

// The settings the designer page shows; nullopt for a value that is missing or unreadable.
struct DesignerSettings {
    std::string productName;
    std::string build;
    std::optional<std::string> defaultDir;
    std::optional<std::string> compiler;
    std::optional<std::string> helpFile;
    std::optional<std::string> userProfile;  // the home folder
    // The folders that Build and Export Package read, as they take effect: the settings', else
    // what came with the designer ("" for none).
    std::string msbuildPath;
    std::string ornInclude;
    std::string ornLib;
    std::optional<std::string> packageDir;
};
// The settings and environment read now.
DesignerSettings ReadDesignerSettings();

std::string FlagText(bool flag);

PropertyPage BuildDesignerPage(const DesignerSettings& settings);
PropertyPage BuildProjectPage(const Designer::Project& project);
// Each element page with null gives its title and no rows.
PropertyPage BuildModulePage(const Designer::Module* module);
PropertyPage BuildPortPage(const Designer::PortBase* port);
PropertyPage BuildInstancePage(const Designer::Instance* instance);
PropertyPage BuildWirePage(const Designer::Wire* wire);
PropertyPage BuildHandlerPage(const Designer::EHandler* handler);
PropertyPage BuildFunctionPage(const Designer::Function* function);
PropertyPage BuildTextPage(const Designer::Text* text);

}  // namespace QN::ui
