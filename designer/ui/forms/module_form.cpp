#include "designer/ui/forms/module_form.h"

#include "designer/project/orn_project.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/widgets/painter_canvas.h"
#include "designer/ui/widgets/tab_sheet.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <sstream>

namespace {

// The module's diagram on a white page.
class DiagramView : public QWidget {
public:
    explicit DiagramView(TModuleForm* form) : QWidget(form), form_(form) {
        setObjectName("ModuleView");
        resize(1500, 1125);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QColor(200, 200, 210));
        for (int x = 0; x < width(); x += form_->GridStep)
            for (int y = 0; y < height(); y += form_->GridStep) painter.drawPoint(x, y);
        if (QN::Designer::Module* m = form_->CurrentModule()) {
            painter.setFont(DiagramFont());
            QPainterCanvas canvas(painter);
            m->Draw(&canvas, form_->View);
        }
    }

private:
    TModuleForm* form_;
};

QPlainTextEdit* CodeEdit(QWidget* parent, const char* name) {
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    QFont mono("DejaVu Sans Mono");
    mono.setPixelSize(12);
    edit->setFont(mono);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    return edit;
}

}  // namespace

TModuleForm::TModuleForm(TTabSheet* owner) : QWidget(owner), sheet_(owner) {
    setObjectName("ModuleForm");
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(this);
    auto* own = new QVBoxLayout(this);
    own->setContentsMargins(0, 0, 0, 0);
    ModulePages = new QTabWidget(this);
    ModulePages->setObjectName("ModulePages");
    ModulePages->setTabPosition(QTabWidget::South);
    own->addWidget(ModulePages);
    auto* scroll = new QScrollArea(ModulePages);
    scroll->setObjectName("ScrollBox1");
    ModuleView = new DiagramView(this);
    scroll->setWidget(ModuleView);
    ModulePages->addTab(scroll, "Module View");
    ModulePages->addTab(new QWidget(ModulePages), "Instance View");
    HeaderEdit = CodeEdit(ModulePages, "HeaderEdit");
    ModulePages->addTab(HeaderEdit, "Header");
    SourceEdit = CodeEdit(ModulePages, "SourceEdit");
    ModulePages->addTab(SourceEdit, "Source");
    if (QN::Designer::Module* m = CurrentModule()) {
        ModuleView->resize(m->pageWidth * 1500, m->pageHeight * 1125);
        m->JoinNets();
        m->ConnectPorts();
        m->ConnectInstances();
        ShowHeaderCode();
        ShowSourceCode();
    }
}

TModuleForm::~TModuleForm() = default;

QN::Designer::Module* TModuleForm::CurrentModule() const {
    return QN::Designer::GetProject().FindModule(sheet_->Caption);
}

void TModuleForm::RegenerateCode() {
    Dirty = true;
    ShowHeaderCode();
    ShowSourceCode();
    ModuleView->update();
}

void TModuleForm::ShowHeaderCode() {
    HeaderLocked = true;
    std::ostringstream out;
    if (const QN::Designer::Module* m = CurrentModule()) m->WriteHeader(out);
    HeaderEdit->setPlainText(QString::fromStdString(out.str()));
    HeaderLocked = false;
}

void TModuleForm::ShowSourceCode() {
    SourceLocked = true;
    std::ostringstream out;
    if (const QN::Designer::Module* m = CurrentModule()) m->WriteSource(out);
    SourceEdit->setPlainText(QString::fromStdString(out.str()));
    SourceLocked = false;
}

void TModuleForm::ResizeView() {
    if (QN::Designer::Module* m = CurrentModule()) {
        ModuleView->resize(m->pageWidth * 1500, m->pageHeight * 1125);
        if (MainForm) MainForm->Modified = true;
    }
}

bool TModuleForm::HandleKey(std::uint16_t key) {
    if (key != 27) return false;
    if (MouseState == 4 && !WirePoints.empty()) {
        WirePoints.clear();
        return true;
    }
    if ((MouseState >= 1 && MouseState <= 9) && MouseState != 4) {
        SelectArrowTool();
        return true;
    }
    return false;
}

void TModuleForm::UpdateToolbar() {
    if (MouseState != 5 && MainForm) MainForm->HidePalette();
}

void TModuleForm::SelectArrowTool() { MouseState = 0; }

void TModuleForm::ClearSelection() {
    Selection.clear();
    Dirty = true;
}

std::string TModuleForm::MouseStateText() const {
    static const char* const texts[] = {
        "Mouse: Arrow",          "Mouse: Insert Input Port",  "Mouse: Insert Output Port",
        "Mouse: Insert Generic Port", "Mouse: Insert Wire",   "Mouse: Insert Instance",
        "Mouse: Insert Event Handler", "Mouse: Insert Fiber", "Mouse: Insert Thread",
        "Mouse: Insert Text",    "Mouse: Active Selection",   "Mouse: Move Selection"};
    return MouseState >= 0 && MouseState < 12 ? texts[MouseState] : "error, no such state";
}

void TModuleForm::ReleaseBitmap() {}

void TModuleForm::RedrawBitmap() {
    if (!Dirty) return;
    Dirty = false;
    ModuleView->update();
}

void TModuleForm::QuickPrint() {}
void TModuleForm::PrintDiagram() {}
void TModuleForm::PrintHeader() {}
void TModuleForm::PrintSource() {}
