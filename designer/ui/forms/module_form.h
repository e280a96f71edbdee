#pragma once

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "designer/model/canvas.h"
#include "designer/model/module_class.h"
#include "designer/model/shapes.h"

class QTabWidget;
class QPlainTextEdit;
class TTabSheet;

// The editor of one module page: the diagram, the instance view and the generated code. It holds
// no module: every operation finds its module again by the owning sheet's caption.
class TModuleForm : public QWidget {
    Q_OBJECT

public:
    // owner is the module page, whose caption already holds the module name; the form fills it.
    explicit TModuleForm(TTabSheet* owner);
    ~TModuleForm() override;

    // The module named by the sheet's caption, or null.
    QN::Designer::Module* CurrentModule() const;

    // Marks the diagram dirty and regenerates both code texts.
    void RegenerateCode();
    void ShowHeaderCode();
    void ShowSourceCode();
    void ResizeView();

    // True when the editor handled the key (Escape only), so that the main window swallows it.
    bool HandleKey(std::uint16_t key);
    // The 200 ms refresh of the editor's own buttons and the palette's visibility.
    void UpdateToolbar();

    void SelectArrowTool();
    void ClearSelection();
    std::string MouseStateText() const;

    // The cached diagram picture.
    void ReleaseBitmap();
    void RedrawBitmap();

    void QuickPrint();
    void PrintDiagram();
    void PrintHeader();
    void PrintSource();

    int GridStep = 16;
    QN::Designer::IPolyline WirePoints;
    bool Dirty = true;
    int MouseState = 0;
    QN::Designer::ViewTransform View{1.0, &QN::Designer::IdentityMatrix};
    QN::Designer::IPoint RawPoint;
    QN::Designer::IPoint SnapPoint;
    QN::Designer::IPoint ModelPoint;
    QN::Designer::IPoint AnchorPoint;
    // Non-owning pointers into the module's element containers, in selection order.
    std::vector<QN::Designer::Shape*> Selection;
    bool HeaderLocked = true;
    bool SourceLocked = true;

    QTabWidget* ModulePages = nullptr;
    QWidget* ModuleView = nullptr;
    QPlainTextEdit* HeaderEdit = nullptr;
    QPlainTextEdit* SourceEdit = nullptr;

private:
    TTabSheet* sheet_;
};
