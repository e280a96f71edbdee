#pragma once

#include <functional>
#include <string>

#include "designer/ui/forms/property_panel_edits.h"

class QObject;
class QWidget;
class DesignPages;
class MainFrame;
class Palette;
class TitleBar;
class ValueListEditor;

namespace QN::Designer {
class EHandler;
class Function;
class Instance;
class PortBase;
class Text;
class Wire;
}  // namespace QN::Designer

namespace QN::ui {
struct PropertyPage;
}

// The property inspector under the project tree: the page of the tree's selected node in a
// grid of rows, and the edits of those rows. What each edit decides lives in
// logic/property_edit*; the panel reads the window, shows the dialogs and applies the effects.
class PropertyPanel {
public:
    PropertyPanel(QWidget* parent, MainFrame& frame, DesignPages& pages, Palette& palette,
                  EditedTree& tree);
    void SetManagePackages(std::function<void()> manage) {
        neighbours_.managePackages = std::move(manage);
    }

    QWidget* Panel8 = nullptr;
    TitleBar* Panel9 = nullptr;
    ValueListEditor* PropertyList = nullptr;

    // The page's title, as its title bar shows it.
    std::string Title() const;
    // Whether the page of that title shows the element of that name.
    bool Shows(const std::string& title, const std::string& name) const;
    // No page: the title "Properties" over no rows.
    void Clear();
    // Writes the row when the page of that title is shown.
    void SetRowIfShown(const std::string& title, const std::string& key, const std::string& value);

    void ShowDesignerProperties();
    void ShowProjectProperties();
    void ShowModuleProperties(const std::string& moduleName);
    void ShowPortProperties(const QN::Designer::PortBase* port);
    void ShowInstanceProperties(const QN::Designer::Instance* instance);
    void ShowWireProperties(const QN::Designer::Wire* wire);
    void ShowHandlerProperties(const QN::Designer::EHandler* handler);
    void ShowFunctionProperties(const QN::Designer::Function* function);
    void ShowTextProperties(const QN::Designer::Text* text);

    void PropertyListEditButtonClick(QObject* Sender);
    void PropertyListStringsChange(QObject* Sender);
    void PropertyListValidate(QObject* Sender, int ACol, int ARow, const std::string& KeyName,
                              const std::string& KeyValue);
    void PropertyListKeyPress(QObject* Sender, char& Key);

private:
    void ShowPage(const QN::ui::PropertyPage& page);

    PanelNeighbours neighbours_;
};
