// The module palette and the instance preview beside it.
#include "designer/ui/forms/main_form.h"

#include "designer/model/shapes.h"
#include "designer/ui/forms/inst_form.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/logic/captions.h"
#include "designer/ui/widgets/category_buttons.h"
#include "designer/ui/widgets/designer_icons.h"

#include <QStatusBar>
#include <QStyle>

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The qualified name joins the button's category caption with its own caption. A null item or a
// top-level category has no parent, so it gives an empty string.
std::string TMainForm::ButtonModuleName(const QTreeWidgetItem* button) {
    if (!button || !button->parent()) return "";
    return QN::ui::QualifiedName(button->parent()->text(0).toStdString(),
                                 button->text(0).toStdString());
}

// A linear scan by exact caption. When two categories share a caption, the first one wins.
QTreeWidgetItem* TMainForm::FindPaletteCategory(const std::string& caption) const {
    for (int i = 0; i < CategoryButtons1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* category = CategoryButtons1->topLevelItem(i);
        if (category->text(0).toStdString() == caption) return category;
    }
    return nullptr;
}

QTreeWidgetItem* TMainForm::FindCategoryButton(QTreeWidgetItem* category,
                                               const std::string& caption) const {
    if (!category) return nullptr;
    const QString text = Q(caption);
    for (int i = 0; i < category->childCount(); ++i) {
        if (category->child(i)->text(0) == text) return category->child(i);
    }
    return nullptr;
}

// A missing category comes back as null, and FindCategoryButton turns that into null again, so an
// unknown category simply means no button.
QTreeWidgetItem* TMainForm::FindPaletteItem(const std::string& category,
                                            const std::string& caption) const {
    return FindCategoryButton(FindPaletteCategory(category), caption);
}

// Asking for a category that already exists returns it unchanged, which keeps its expanded or
// collapsed state. ImportPackagesFromFolder relies on this when it collapses package categories.
QTreeWidgetItem* TMainForm::AddPaletteCategory(const std::string& caption) {
    if (QTreeWidgetItem* existing = FindPaletteCategory(caption)) return existing;
    auto* category = new QTreeWidgetItem(CategoryButtons1, {Q(caption)});
    QFont bold = category->font(0);
    bold.setBold(true);
    category->setFont(0, bold);
    category->setIcon(0, ElectricalImage(14));
    category->setBackground(0, QColor(226, 232, 244));
    // Categories hold buttons but are not dragged themselves.
    category->setFlags(Qt::ItemIsEnabled | Qt::ItemIsDropEnabled);
    category->setExpanded(true);
    return category;
}

// The category is created when needed. A button with the same caption is returned rather than
// added twice, so callers can add without checking first.
QTreeWidgetItem* TMainForm::AddPaletteButton(const std::string& category,
                                             const std::string& caption) {
    QTreeWidgetItem* parent = AddPaletteCategory(category);
    if (QTreeWidgetItem* existing = FindCategoryButton(parent, caption)) return existing;
    auto* button = new QTreeWidgetItem(parent, {Q(caption)});
    button->setIcon(0, ElectricalImage(8));
    // Unlike categories, buttons can be selected and dragged.
    button->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    return button;
}

void TMainForm::DeletePaletteButton(const std::string& category, const std::string& caption) {
    // Deleting a null pointer does nothing, so removing a button that is not there is harmless.
    // Deleting the item also takes it out of its category.
    delete FindPaletteItem(category, caption);
}

void TMainForm::CollapseCategory(QTreeWidgetItem* category) {
    if (category) category->setExpanded(false);
}

// Both the current item and the selection are cleared, because SelectedPaletteModule requires an
// item that is current and selected.
void TMainForm::ClearPaletteSelection() {
    CategoryButtons1->setCurrentItem(nullptr);
    CategoryButtons1->clearSelection();
}

std::string TMainForm::SelectedPaletteModule() const {
    const QTreeWidgetItem* current = CategoryButtons1->currentItem();
    // Only a selected button counts. A category, or a current item that is not selected, yields an
    // empty name.
    if (!current || !current->parent() || !current->isSelected()) return "";
    return ButtonModuleName(current);
}

// The window is sized before it is placed, so that its bottom edge is computed from the size
// it will have.
void TMainForm::ShowInstancePreview(const std::string& qualifiedName) {
    // This temporary instance is built only to measure the symbol of the module. The preview gets
    // the rectangle's size plus 40 in width and 80 in height, so a rectangle from (4,4) to
    // (104,64) gives a 140 by 140 window.
    QN::Designer::Instance instance(qualifiedName, "I", "?", QN::Designer::IPoint(4, 4));
    const QN::Designer::IRect r = instance.GetRect();
    InstForm->SetModuleName(qualifiedName);
    InstForm->resize(r.bottomRight.x - r.topLeft.x + 40, r.bottomRight.y - r.topLeft.y + 80);
    const QRect frame = frameGeometry();
    // The side border is taken as half the difference between the frame width and the client
    // width.
    const int border = (frame.width() - width()) / 2;
    const QPoint panel = Panel5->mapTo(this, QPoint(0, 0));
    const int left = frame.left() + 2 * border + panel.x() + 10;
    // The preview is aligned with the pointer's height over the palette panel. It is raised when
    // needed so that its bottom never passes the main window's bottom edge.
    const int top = std::min(frame.top() + frame.height() - InstForm->height(),
                             frame.top() + PaletteMouseY + panel.y());
    InstForm->move(left, top);
    InstForm->setWindowTitle(Q(qualifiedName));
    InstForm->show();
    InstForm->update();
}

// A null button means the pointer left the buttons. The preview then falls back to the selected
// module, and it hides when nothing is selected.
void TMainForm::CategoryButtons1HotButton(QObject*, QTreeWidgetItem* Button) {
    if (Button) {
        const std::string q = ButtonModuleName(Button);
        SetPanelText(3, "Hot: " + q);
        ShowInstancePreview(q);
        return;
    }
    const std::string selected = SelectedPaletteModule();
    if (selected.empty()) {
        InstForm->hide();
        return;
    }
    SetPanelText(3, "Selected: " + selected);
    ShowInstancePreview(selected);
}

void TMainForm::CategoryButtons1SelectedItemChange(QObject*, QTreeWidgetItem* Button) {
    TModuleForm* editor = ActiveModuleForm();
    // Nothing happens without an active module editor. The model point is reset to the origin
    // after the code is regenerated.
    if (!editor) return;
    if (Button) ShowInstancePreview(ButtonModuleName(Button));
    editor->RegenerateCode();
    editor->ModelPoint = QN::Designer::IPoint(0, 0);
}
