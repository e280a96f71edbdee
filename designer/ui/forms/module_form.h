#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "designer/codegen/user_code.h"
#include "designer/model/canvas.h"
#include "designer/model/module_class.h"
#include "designer/model/shapes.h"
#include "designer/ui/editor/mouse_state.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;
class QToolButton;
class TTabSheet;
class ModuleWindow;
class ModuleDiagramView;
class ModuleInstanceView;

namespace QN::Editor {
class ModuleEditorCore;
}

// The editor of one module page: the diagram with its tools, the instance view and the generated
// header and source, whose user-code regions are edited here. It holds no module: every
// operation finds its module again by the owning sheet's caption, and does nothing more when no
// module bears that name.
//
// The editing logic lives in a widget-free core (designer/ui/editor); the state members below
// are the core's, seen through references, so that the main window reads them by their names.
//
// A project may have a thousand pages the user never looks at, so the form is built in two
// steps. The light part (this object, the core and its state) exists from the start; the heavy
// parts (the inner pages with the diagram and instance views, the code editors and the tool bar)
// are built when the page is first shown or made the active page (BuildParts). Until then their
// component pointers are null, and every operation works from the module: the code texts are
// generated from it, and the user code lives in it, not only in an editor.
class TModuleForm : public QWidget {
    Q_OBJECT

public:
    // The inner pages, in the order of their tabs; the documentation page stays hidden.
    enum Page { ModulePage = 0, InstancePage = 1, HeaderPage = 2, SourcePage = 3, BrowserPage = 4 };

    // owner is the module page, whose caption already holds the module name; the form fills it.
    // The module holds its user code already: the project takes it from the generated files
    // when it opens the project or the module. The window frees its pages before it goes.
    TModuleForm(TTabSheet* owner, ModuleWindow& window);
    ~TModuleForm() override;

    // The module named by the sheet's caption, or null.
    QN::Designer::Module* CurrentModule() const;

    // Builds the heavy parts unless they are built; the inner page shown is the one left last.
    void BuildParts();
    bool PartsBuilt() const { return ModulePages != nullptr; }
    // The header and source as their pages show them: the editors' texts once built (which may
    // hold an incomplete user-code region), else the texts generated from the module.
    QString HeaderText() const;
    QString SourceText() const;

    // Marks the diagram dirty and regenerates both code texts.
    void RegenerateCode();
    void ShowHeaderCode();
    void ShowSourceCode();
    // Both code texts generated again after the module took code from its files, each as one
    // step of its page's undo.
    void ShowTakenCode();
    // Takes the user-code region of the lines into the module. A region without both marker
    // lines leaves the module's user code as it was and shows the page's damage bar; the result
    // tells which case it was.
    QN::Designer::UserCodeRegion StoreHeaderUserCode(const std::vector<std::string>& lines);
    QN::Designer::UserCodeRegion StoreSourceUserCode(const std::vector<std::string>& lines);
    // The same for lines as the user typed them in the page: the project shows its mark.
    QN::Designer::UserCodeRegion TypeHeaderUserCode(const std::vector<std::string>& lines);
    QN::Designer::UserCodeRegion TypeSourceUserCode(const std::vector<std::string>& lines);
    // Sizes the diagram from the module's page size (1500 x 1125 pixels per page unit).
    void ResizeView();

    // True when the editor handled the key (Escape only), so that the main window swallows it.
    bool HandleKey(std::uint16_t key);
    // The 200 ms refresh of the editor's own buttons and the palette's visibility.
    void UpdateToolbar();

    void SelectArrowTool();
    void ClearSelection();
    std::string MouseStateText() const;
    // Status-bar panels 2 and 3 from the diagram and selection as they are now.
    void ShowStatus();

    // The cached diagram picture: rebuilt on the draw timer's tick when dirty, freed when the
    // user leaves the page.
    void ReleaseBitmap();
    void RedrawBitmap();

    // Each print operation is one print-out on the current printer; without a module they do
    // nothing. QuickPrint prints what the active inner page shows (nothing for the instance view).
    void QuickPrint();
    void PrintDiagram();
    void PrintHeader();
    void PrintSource();

    // Tool button handlers.
    void ArrowBtnClick();
    void ButtonNewInPort();
    void ButtonNewOutPort();
    void ButtonNewPort();
    void ButtonNewWire();
    void ButtonNewInstance();
    void ButtonNewEventHandler();
    void ButtonNewFiber();
    void ButtonNewThread();
    void ButtonAddText();
    void CopyBtnClick();
    void DeleteBtnClick();
    void RedrawClicked();

private:
    class Host;
    std::unique_ptr<Host> host_;
    std::unique_ptr<QN::Editor::ModuleEditorCore> core_;

public:
    int& GridStep;
    QN::Designer::IPolyline& WirePoints;
    bool& Dirty;
    QN::Editor::MouseState& MouseState;
    QN::Designer::ViewTransform& View;
    QN::Designer::IPoint& RawPoint;
    QN::Designer::IPoint& SnapPoint;
    QN::Designer::IPoint& ModelPoint;
    QN::Designer::IPoint& AnchorPoint;
    // Non-owning pointers into the module's element containers, in selection order.
    std::vector<QN::Designer::Shape*>& Selection;
    bool HeaderLocked = true;
    bool SourceLocked = true;

    // Components, named as the window's other parts and its tests look them up; all null until
    // BuildParts.
    QTabWidget* ModulePages = nullptr;
    QWidget* ModuleSheet = nullptr;
    QWidget* Panel1 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    ModuleDiagramView* ModuleView = nullptr;
    QWidget* InstanceSheet = nullptr;
    ModuleInstanceView* InstanceView = nullptr;
    QWidget* HppSheet = nullptr;
    QPlainTextEdit* HeaderEdit = nullptr;
    QLabel* HeaderDamage = nullptr;
    QWidget* CppSheet = nullptr;
    QPlainTextEdit* SourceEdit = nullptr;
    QLabel* SourceDamage = nullptr;
    QWidget* BrowserSheet = nullptr;
    QButtonGroup* ToolGroup = nullptr;
    QToolButton* ArrowBtn = nullptr;
    QToolButton* NewInportBtn = nullptr;
    QToolButton* NewOutportBtn = nullptr;
    QToolButton* NewGPortBtn = nullptr;
    QToolButton* NewWireBtn = nullptr;
    QToolButton* NewHandlerBtn = nullptr;
    QToolButton* NewFiberBtn = nullptr;
    QToolButton* NewThreadBtn = nullptr;
    QToolButton* NewTextBtn = nullptr;
    QToolButton* NewInstanceBtn = nullptr;
    QToolButton* CopyBtn = nullptr;
    QToolButton* DeleteBtn = nullptr;
    QToolButton* RedrawBtn = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateModulePage();
    void CreateCodePages();
    QToolButton* AddToolButton(const char* name, const char* hint, const QIcon& icon, bool grouped,
                               void (TModuleForm::*handler)());
    void ModulePagesChanging();
    void PageShown(int index);
    void PageHidden(int index);
    void HeaderEditChange();
    void SourceEditChange();
    void ResizeViewFrom(const QN::Designer::Module& m);
    void ShowPage(QWidget* sheet);

    TTabSheet* sheet_;
    ModuleWindow& window_;
    int shownPage_ = 0;
    // Set while the form itself switches its inner page: the sheets are hidden and shown, but
    // the page control's change handling (the locks) does not run.
    bool switchingPage_ = false;
};
