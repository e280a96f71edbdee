#pragma once

#include <string>
#include <vector>

class QObject;
class QWidget;
class QTreeWidgetItem;
class CategoryButtons;
class DesignPages;
class MainFrame;

// The module palette beside the page control: a category per package (and one for the current
// project) with a button per module, shown while the editor's instance tool is down, and the
// preview of the module under the mouse.
class Palette {
public:
    // window is the main window, against whose frame the preview is placed.
    Palette(QWidget* parent, QWidget& window, MainFrame& frame, DesignPages& pages);

    QWidget* Panel2 = nullptr;
    CategoryButtons* CategoryButtons1 = nullptr;
    int PaletteMouseY = 0;

    // The widget whose left edge the preview keeps to.
    void SetPreviewAnchor(QWidget* anchor) { anchor_ = anchor; }

    bool Shown() const;
    void Show();
    // Hides the palette with its preview.
    void Hide();

    QTreeWidgetItem* FindPaletteCategory(const std::string& caption) const;
    QTreeWidgetItem* FindCategoryButton(QTreeWidgetItem* category,
                                        const std::string& caption) const;
    QTreeWidgetItem* FindPaletteItem(const std::string& category, const std::string& caption) const;
    QTreeWidgetItem* AddPaletteCategory(const std::string& caption);
    QTreeWidgetItem* AddPaletteButton(const std::string& category, const std::string& caption);
    struct Entry {
        std::string category, caption;
    };
    // Each button as AddPaletteButton would add it, but each category's new buttons handed to
    // it at once and looked up by caption in a table rather than one by one.
    void AddPaletteButtons(const std::vector<Entry>& buttons);
    void DeletePaletteButton(const std::string& category, const std::string& caption);
    void CollapseCategory(QTreeWidgetItem* category);
    // Every category and button goes.
    void Clear();
    // A button for each package module of the project that is no test module.
    void AddPackageButtons();
    // The packages' categories anew, collapsed, with their modules' buttons; the current
    // project's category stays. Returns the packages' names, comma-separated.
    std::string ShowPackages(const std::vector<std::string>& packages);
    void ClearPaletteSelection();
    // The palette's chosen module ("package::module" for a package's), "" when none.
    std::string SelectedPaletteModule() const;
    // The qualified module name a palette button stands for.
    static std::string ButtonModuleName(const QTreeWidgetItem* button);
    void ShowInstancePreview(const std::string& qualifiedName);

    void CategoryButtons1HotButton(QObject* Sender, QTreeWidgetItem* Button);
    void CategoryButtons1SelectedItemChange(QObject* Sender, QTreeWidgetItem* Button);
    void CategoryButtons1MouseMove(QObject* Sender, int y);

private:
    QWidget& window_;
    MainFrame& frame_;
    DesignPages& pages_;
    QWidget* anchor_ = nullptr;
};
