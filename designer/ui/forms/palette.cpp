/*
 * Builds the module palette: a CategoryButtons tree of top-level category items, each holding
 * module buttons, inside a 150-pixel panel that starts hidden. The Find and Add functions match
 * captions exactly, so adding through them keeps one category per caption and one button per
 * caption within a category. ShowPackages rebuilds the package categories from the project's
 * modules and keeps the current-project category. The tree's hot-button, selection and mouse-move
 * signals drive the InstForm preview, which is placed beside the main window's frame using the
 * last mouse y recorded by CategoryButtons1MouseMove.
 */
#include "designer/ui/forms/palette.h"

#include "designer/model/shapes.h"
#include "designer/project/orn_project.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/inst_form.h"
#include "designer/ui/forms/main_frame.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/logic/captions.h"
#include "designer/ui/seams/guarded.h"
#include "designer/ui/widgets/category_buttons.h"
#include "designer/ui/widgets/designer_icons.h"
#include "designer/ui/widgets/qt_text.h"
#include "util/paths.h"

#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_map>

using QN::ui::Guarded;
using QN::ui::Q;

namespace {

// Module buttons can be dragged and selected, unlike categories, and they all share one icon.
QTreeWidgetItem* NewButton(const QString& caption) {
    auto* button = new QTreeWidgetItem(QStringList{caption});
    button->setIcon(0, ElectricalImage(8));
    button->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    return button;
}

}  // namespace

Palette::Palette(QWidget* parent, QWidget& window, MainFrame& frame, DesignPages& pages)
    : window_(window), frame_(frame), pages_(pages) {
    Panel2 = new QWidget(parent);
    Panel2->setObjectName("Panel2");
    Panel2->setFixedWidth(150);
    auto* paletteLayout = new QVBoxLayout(Panel2);
    paletteLayout->setContentsMargins(0, 0, 0, 0);
    CategoryButtons1 = new CategoryButtons(Panel2);
    CategoryButtons1->setObjectName("CategoryButtons1");
    paletteLayout->addWidget(CategoryButtons1);
    Panel2->hide();

    // Panel2 is the context object, so these connections end when the panel is destroyed.
    QObject::connect(CategoryButtons1, &CategoryButtons::HotButton, Panel2,
                     Guarded([this](QTreeWidgetItem* button) {
                         CategoryButtons1HotButton(CategoryButtons1, button);
                     }));
    QObject::connect(CategoryButtons1, &CategoryButtons::SelectedItemChange, Panel2,
                     Guarded([this](QTreeWidgetItem* button) {
                         CategoryButtons1SelectedItemChange(CategoryButtons1, button);
                     }));
    QObject::connect(CategoryButtons1, &CategoryButtons::PaletteMouseMove, Panel2,
                     Guarded([this](int y) { CategoryButtons1MouseMove(CategoryButtons1, y); }));
}

// isHidden reflects the panel's own show and hide calls even while an ancestor is hidden.
bool Palette::Shown() const { return !Panel2->isHidden(); }

void Palette::Show() { Panel2->show(); }

void Palette::Hide() {
    Panel2->hide();
    if (InstForm) InstForm->hide();
}

// A null item or a top-level item (a category) gives "". A button gives its category caption and
// its own caption joined by QualifiedName.
std::string Palette::ButtonModuleName(const QTreeWidgetItem* button) {
    if (!button || !button->parent()) return "";
    return QN::ui::QualifiedName(button->parent()->text(0).toStdString(),
                                 button->text(0).toStdString());
}

// A linear search with an exact, case-sensitive comparison; the first match wins.
QTreeWidgetItem* Palette::FindPaletteCategory(const std::string& caption) const {
    for (int i = 0; i < CategoryButtons1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* category = CategoryButtons1->topLevelItem(i);
        if (category->text(0).toStdString() == caption) return category;
    }
    return nullptr;
}

QTreeWidgetItem* Palette::FindCategoryButton(QTreeWidgetItem* category,
                                             const std::string& caption) const {
    if (!category) return nullptr;
    const QString text = QString::fromStdString(caption);
    for (int i = 0; i < category->childCount(); ++i) {
        if (category->child(i)->text(0) == text) return category->child(i);
    }
    return nullptr;
}

QTreeWidgetItem* Palette::FindPaletteItem(const std::string& category,
                                          const std::string& caption) const {
    return FindCategoryButton(FindPaletteCategory(category), caption);
}

QTreeWidgetItem* Palette::AddPaletteCategory(const std::string& caption) {
    // Returning the existing category makes repeated calls idempotent; only a new category is
    // styled and expanded.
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

QTreeWidgetItem* Palette::AddPaletteButton(const std::string& category,
                                           const std::string& caption) {
    // The category is created when it is missing, even if the button then turns out to exist
    // already.
    QTreeWidgetItem* parent = AddPaletteCategory(category);
    if (QTreeWidgetItem* existing = FindCategoryButton(parent, caption)) return existing;
    QTreeWidgetItem* button = NewButton(Q(caption));
    parent->addChild(button);
    return button;
}

// Each category is looked up once, through byCategory's index into adding. Its caption set is
// seeded with the buttons it already holds, so captions repeated in the input or already present
// are skipped. For example, with category A already holding x, the entries {A,x},{A,y},{A,x} add
// only y.
void Palette::AddPaletteButtons(const std::vector<Entry>& buttons) {
    struct Adding {
        QTreeWidgetItem* category;
        QSet<QString> captions;
        QList<QTreeWidgetItem*> buttons;
    };
    std::vector<Adding> adding;
    std::unordered_map<std::string, std::size_t> byCategory;
    for (const Entry& b : buttons) {
        // try_emplace inserts the index only the first time a category name appears; isNew then
        // triggers the category's setup.
        auto [at, isNew] = byCategory.try_emplace(b.category, adding.size());
        if (isNew) {
            QTreeWidgetItem* category = AddPaletteCategory(b.category);
            QSet<QString> captions;
            for (int i = 0; i < category->childCount(); ++i)
                captions.insert(category->child(i)->text(0));
            adding.push_back({category, std::move(captions), {}});
        }
        // The reference is taken after any push_back in this pass, so the growth of the vector
        // cannot invalidate it before it is used.
        Adding& a = adding[at->second];
        const QString caption = Q(b.caption);
        if (a.captions.contains(caption)) continue;
        a.captions.insert(caption);
        a.buttons.append(NewButton(caption));
    }
    // One addChildren call per category, with categories handled in the order they first appear in
    // the input.
    for (Adding& a : adding) a.category->addChildren(a.buttons);
}

void Palette::DeletePaletteButton(const std::string& category, const std::string& caption) {
    // deleting a null pointer does nothing, so an unknown category or caption is ignored; deleting
    // a found item removes it from its category.
    delete FindPaletteItem(category, caption);
}

void Palette::CollapseCategory(QTreeWidgetItem* category) {
    if (category) category->setExpanded(false);
}

void Palette::Clear() { CategoryButtons1->clear(); }

void Palette::AddPackageButtons() {
    for (const QN::Designer::Module& m : QN::Designer::GetProject().GetModules()) {
        if (m.test) continue;
        // Only modules that SplitPackageModule splits into a package and a module get a button;
        // others are skipped.
        if (const auto package = QN::ui::SplitPackageModule(m.name))
            AddPaletteButton(package->first, package->second);
    }
}

std::string Palette::ShowPackages(const std::vector<std::string>& packages) {
    // The loop walks backwards so that taking an item does not shift the indices still to be
    // visited.
    for (int i = CategoryButtons1->topLevelItemCount() - 1; i >= 0; --i) {
        if (CategoryButtons1->topLevelItem(i)->text(0).toStdString() !=
            QN::ui::kCurrentProjectCategory)
            delete CategoryButtons1->takeTopLevelItem(i);
    }
    std::string summary;
    for (const auto& package : packages) {
        const std::string base = QN::util::BaseName(package);
        // Only a category created here is collapsed. A package whose base name matches the kept
        // current-project category leaves that category as it was.
        if (!FindPaletteCategory(base)) CollapseCategory(AddPaletteCategory(base));
        // Packages with base names a and b give "a, b".
        summary += (summary.empty() ? "" : ", ") + base;
        for (const auto& module : QN::Designer::GetProject().modules) {
            // rfind with position 0 is a starts-with test: for base "motor", module "motor::Drive"
            // becomes button "Drive" under "motor"; test modules are skipped.
            if (!module.test && module.name.rfind(base + "::", 0) == 0)
                AddPaletteButton(base, module.name.substr(base.size() + 2));
        }
    }
    return summary;
}

void Palette::ClearPaletteSelection() {
    // Both calls are needed because SelectedPaletteModule requires a current item that is also
    // selected.
    CategoryButtons1->setCurrentItem(nullptr);
    CategoryButtons1->clearSelection();
}

std::string Palette::SelectedPaletteModule() const {
    const QTreeWidgetItem* current = CategoryButtons1->currentItem();
    // Categories, a missing current item or an unselected current item all give "".
    if (!current || !current->parent() || !current->isSelected()) return "";
    return ButtonModuleName(current);
}

// The window is sized before it is placed, so that its bottom edge is computed from the size
// it will have.
void Palette::ShowInstancePreview(const std::string& qualifiedName) {
    // A throwaway instance at (4,4) is measured to size the preview. A rect from (4,4) to (104,64)
    // gives a 140x140 window (width plus 40, height plus 80).
    QN::Designer::Instance instance(qualifiedName, "I", "?", QN::Designer::IPoint(4, 4));
    const QN::Designer::IRect r = instance.GetRect();
    InstForm->SetModuleName(qualifiedName);
    InstForm->resize(r.bottomRight.x - r.topLeft.x + 40, r.bottomRight.y - r.topLeft.y + 80);
    const QRect frame = window_.frameGeometry();
    // Half the difference between the frame width and the client width, taken as the side border:
    // a 1216-wide frame around 1200 gives 8.
    const int border = (frame.width() - window_.width()) / 2;
    const QPoint panel = anchor_ ? anchor_->mapTo(&window_, QPoint(0, 0)) : QPoint(0, 0);
    const int left = frame.left() + 2 * border + panel.x() + 10;
    // The top follows the mouse y within the anchor, but is clamped so the preview's bottom stays
    // within the window frame. With frame top 100, height 800, preview height 140, mouse y 750 and
    // anchor y 50, the result is min(760, 900) = 760.
    const int top = std::min(frame.top() + frame.height() - InstForm->height(),
                             frame.top() + PaletteMouseY + panel.y());
    InstForm->move(left, top);
    InstForm->setWindowTitle(Q(qualifiedName));
    InstForm->show();
    InstForm->update();
}

// A non-null button means the mouse is over that button. A null one means it has left, so the
// preview falls back to the selected module or is hidden. Panel 3 shows which case applies.
void Palette::CategoryButtons1HotButton(QObject*, QTreeWidgetItem* Button) {
    if (Button) {
        const std::string q = ButtonModuleName(Button);
        frame_.SetPanelText(3, "Hot: " + q);
        ShowInstancePreview(q);
        return;
    }
    const std::string selected = SelectedPaletteModule();
    if (selected.empty()) {
        InstForm->hide();
        return;
    }
    frame_.SetPanelText(3, "Selected: " + selected);
    ShowInstancePreview(selected);
}

void Palette::CategoryButtons1SelectedItemChange(QObject*, QTreeWidgetItem* Button) {
    // Without an active module editor nothing happens, not even the preview.
    TModuleForm* editor = pages_.ActiveModuleForm();
    if (!editor) return;
    if (Button) ShowInstancePreview(ButtonModuleName(Button));
    editor->RegenerateCode();
    // After the code is regenerated, the editor's ModelPoint is reset to the origin.
    editor->ModelPoint = QN::Designer::IPoint(0, 0);
}

// Only stored here; it is used to place the next preview.
void Palette::CategoryButtons1MouseMove(QObject*, int y) { PaletteMouseY = y; }
