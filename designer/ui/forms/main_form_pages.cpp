// The property pages: each builder decides its rows in logic/property_page and shows them here.
#include "designer/ui/forms/main_form.h"

#include "designer/project/orn_project.h"
#include "designer/ui/widgets/title_bar.h"
#include "designer/ui/widgets/value_list_editor.h"

// The caption goes on the title bar before the grid shows the rows, because the property edits
// read that caption back as the page title to choose each row's editor. Showing a page any other
// way would leave the two out of step.
void TMainForm::ShowPage(const QN::ui::PropertyPage& page) {
    Panel9->SetCaption(page.title);
    PropertyList->ShowPage(page);
}

void TMainForm::ShowDesignerProperties() {
    ShowPage(QN::ui::BuildDesignerPage(QN::ui::ReadDesignerSettings()));
}

void TMainForm::ShowProjectProperties() {
    ShowPage(QN::ui::BuildProjectPage(QN::Designer::GetProject()));
}

void TMainForm::ShowModuleProperties(const std::string& moduleName) {
    // The module is looked up by name on each call, so the page is built from the project's
    // current module list. A name the project no longer holds passes a null pointer to the
    // builder.
    ShowPage(QN::ui::BuildModulePage(QN::Designer::GetProject().FindModule(moduleName)));
}

void TMainForm::ShowPortProperties(const QN::Designer::PortBase* port) {
    ShowPage(QN::ui::BuildPortPage(port));
}

void TMainForm::ShowInstanceProperties(const QN::Designer::Instance* instance) {
    ShowPage(QN::ui::BuildInstancePage(instance));
}

void TMainForm::ShowWireProperties(const QN::Designer::Wire* wire) {
    ShowPage(QN::ui::BuildWirePage(wire));
}

void TMainForm::ShowHandlerProperties(const QN::Designer::EHandler* handler) {
    ShowPage(QN::ui::BuildHandlerPage(handler));
}

void TMainForm::ShowFunctionProperties(const QN::Designer::Function* function) {
    ShowPage(QN::ui::BuildFunctionPage(function));
}

void TMainForm::ShowTextProperties(const QN::Designer::Text* text) {
    ShowPage(QN::ui::BuildTextPage(text));
}

// The grid draws itself.
void TMainForm::PropertyListDrawCell(QObject*) {}
