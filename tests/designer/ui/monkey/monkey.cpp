/*
 * Performs one random user action for each call to Act on the designer's main form. A weighted
 * draw picks a kind of action. That action works on its widget or, when the widget is missing or
 * hidden, passes the turn to a related kind. Each action hands a description of itself to Say or
 * Note before it sends its clicks and keys, so the record names the step that was running. Widgets
 * that an event may destroy are held in QPointer and checked before each further event, because a
 * click or key can open a modal window whose answer closes them.
 */
#include "monkey.h"

#include "modal_answerer.h"
#include "random_choice.h"
#include "typing.h"

#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/outside_tools.h"
#include "designer/ui/forms/palette.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/forms/property_panel.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/widgets/category_buttons.h"
#include "designer/ui/widgets/module_page_control.h"
#include "designer/ui/widgets/module_view.h"
#include "designer/ui/widgets/value_list_editor.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <vector>

namespace QN::monkey {

namespace {

std::string Name(const QObject* object) { return object->objectName().toStdString(); }

bool Usable(const QWidget* widget) {
    return widget != nullptr && widget->isVisible() && widget->isEnabled();
}

// A drag as a hand makes it: press, a few moves with the button held, release. A box the press
// or a move opens may take the widget away; the hand then lets go.
void Drag(QWidget* widget, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers) {
    const QPointer<QWidget> target(widget);
    QTest::mousePress(target, Qt::LeftButton, modifiers, from);
    for (int step = 1; step <= 4; ++step) {
        if (!target) return;
        // Four steps split the way evenly, with the multiply done before the divide: from (0,0) to
        // (64,32) the moves land at (16,8), (32,16), (48,24) and (64,32).
        const QPoint at = from + (to - from) * step / 4;
        // The move names no button of its own but holds LeftButton among the buttons down, which
        // is how moves during a drag reach a widget.
        QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &move);
    }
    if (target) QTest::mouseRelease(target, Qt::LeftButton, modifiers, to);
}

// The editor of the grid's current row, found anew: any key or click may have replaced it.
QWidget* CurrentEditor(const ValueListEditor& grid) {
    // The editor is the index widget in column 1 of the current row; there is none when Row() is
    // negative.
    if (grid.Row() < 0) return nullptr;
    return grid.indexWidget(grid.model()->index(grid.Row(), 1));
}

QLineEdit* LineOf(QWidget* editor) {
    if (editor == nullptr) return nullptr;
    auto* line = qobject_cast<QLineEdit*>(editor);
    // The editor may be the line edit itself or a widget holding one, such as an editable combo
    // box; the first QLineEdit child is used.
    return line != nullptr ? line : editor->findChild<QLineEdit*>();
}

}  // namespace

Monkey::Monkey(std::mt19937& random, std::function<void(const std::string&)> begin,
               std::function<void(const std::string&)> note)
    : random_(random), begin_(std::move(begin)), note_(std::move(note)) {}

int Monkey::Below(int n) { return monkey::Below(random_, n); }

void Monkey::Act() {
    // Weights: the diagram and the grid are where users spend their time.
    struct Kind {
        int weight;
        void (Monkey::*act)();
    };
    static const Kind kKinds[] = {{6, &Monkey::ClickMainButton},  {3, &Monkey::PressShortcut},
                                  {10, &Monkey::ClickEditorTool}, {14, &Monkey::ClickDiagram},
                                  {5, &Monkey::DragOnDiagram},    {5, &Monkey::KeyOnDiagram},
                                  {10, &Monkey::ClickTreeNode},   {14, &Monkey::EditProperty},
                                  {3, &Monkey::ClickEllipsis},    {4, &Monkey::SwitchMainPage},
                                  {3, &Monkey::SwitchEditorPage}, {4, &Monkey::ClickPalette},
                                  {3, &Monkey::TypeCode}};
    int total = 0;
    for (const Kind& kind : kKinds) total += kind.weight;
    // The draw walks the table and subtracts each weight. With a total of 84, a pick of 20 passes
    // ClickMainButton (6), PressShortcut (3) and ClickEditorTool (10), leaving 1, which is below
    // ClickDiagram's 14.
    int pick = Below(total);
    for (const Kind& kind : kKinds) {
        if (pick < kind.weight) {
            (this->*kind.act)();
            break;
        }
        pick -= kind.weight;
    }
    // Events the action posted are delivered before Act returns, so their effects fall within this
    // action in the record.
    QApplication::processEvents();
}

void Monkey::ClickMainButton() {
    TMainForm& form = *MainForm;
    // Exit is left out: it would end the session the monkey explores.
    std::vector<QToolButton*> buttons = {
        form.Modules().NewModuleBtn,     form.Modules().NewModuleBtn,
        form.Modules().NewModuleBtn,     form.Modules().OpenModuleBtn,
        form.Modules().DeleteBtn,        form.Modules().UpBtn,
        form.Modules().DownBtn,          form.Project().NewProjectBtn,
        form.Project().OpenProjectBtn,   form.Project().SaveProjectBtn,
        form.Project().ProjectSaveAsBtn, form.Tools().PrintBtn,
        form.Tools().ProjectBuildBtn,    form.Tools().BuildBtn,
        form.Tools().ExportBtn,          form.Tools().RunBtn,
        form.Tools().TracerBtn,          form.Tools().LogBtn};
    // NewModuleBtn fills three of the 18 entries, so it is drawn three times as often as any other
    // button.
    QToolButton* button = OneOf(random_, buttons);
    Say("click " + Name(button) + (Usable(button) ? "" : " (disabled)"));
    // A visible but disabled button is still clicked, as a user might try; a hidden one is only
    // noted.
    if (button->isVisible()) QTest::mouseClick(button, Qt::LeftButton);
}

void Monkey::PressShortcut() {
    static const std::pair<const char*, QKeyCombination> kKeys[] = {
        {"Ctrl+S", Qt::CTRL | Qt::Key_S},
        {"Ctrl+N", Qt::CTRL | Qt::Key_N},
        {"Ctrl+O", Qt::CTRL | Qt::Key_O},
        {"Ctrl+P", Qt::CTRL | Qt::Key_P},
        {"F9", QKeyCombination(Qt::Key_F9)},
        {"Ctrl+T", Qt::CTRL | Qt::Key_T},
        {"Ctrl+L", Qt::CTRL | Qt::Key_L},
        {"F1", QKeyCombination(Qt::Key_F1)},
        {"Escape", QKeyCombination(Qt::Key_Escape)},
        {"Delete", QKeyCombination(Qt::Key_Delete)},
        {"Tab", QKeyCombination(Qt::Key_Tab)},
        {"Return", QKeyCombination(Qt::Key_Return)}};
    const auto& key = kKeys[Below(static_cast<int>(std::size(kKeys)))];
    // Keys go to the focused widget, as a keyboard sends them, or to the main form when nothing
    // has focus.
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) target = MainForm;
    Say(std::string("press ") + key.first + " on " + Name(target));
    QTest::keyClick(target, key.second.key(), key.second.keyboardModifiers());
}

void Monkey::ClickEditorTool() {
    TModuleForm* editor = MainForm->Pages().ActiveModuleForm();
    // With no module form active there is no editor toolbar, so a main button is clicked instead.
    if (editor == nullptr) return ClickMainButton();
    std::vector<QToolButton*> tools = {
        editor->ArrowBtn,     editor->NewInportBtn, editor->NewOutportBtn,  editor->NewGPortBtn,
        editor->NewWireBtn,   editor->NewWireBtn,   editor->NewHandlerBtn,  editor->NewFiberBtn,
        editor->NewThreadBtn, editor->NewTextBtn,   editor->NewInstanceBtn, editor->CopyBtn,
        editor->DeleteBtn,    editor->RedrawBtn};
    // NewWireBtn fills two of the 14 entries, so wires are drawn twice as often as other tools.
    QToolButton* tool = OneOf(random_, tools);
    Say("click tool " + Name(tool) + (Usable(tool) ? "" : " (disabled)"));
    if (tool->isVisible()) QTest::mouseClick(tool, Qt::LeftButton);
}

void Monkey::ClickDiagram() {
    TModuleForm* editor = MainForm->Pages().ActiveModuleForm();
    // When no module view is shown, the turn goes to switching the main page, which may bring one
    // up.
    if (editor == nullptr || !editor->ModuleView->isVisible()) return SwitchMainPage();
    // Points near the grid, where elements are placed, within the part a window shows.
    const QPoint at(16 * Below(40) + Below(3) - 1, 16 * Below(28) + Below(3) - 1);
    const int kind = Below(10);
    // One draw sets both the button and the modifier: 0 is a right click, 1 Ctrl, 2 Shift, and any
    // other draw a plain left click.
    const Qt::MouseButton button = kind == 0 ? Qt::RightButton : Qt::LeftButton;
    const Qt::KeyboardModifiers modifiers = kind == 1   ? Qt::ControlModifier
                                            : kind == 2 ? Qt::ShiftModifier
                                                        : Qt::NoModifier;
    Say("click diagram at " + std::to_string(at.x()) + "," + std::to_string(at.y()) +
        (button == Qt::RightButton ? " right" : "") +
        (modifiers == Qt::ControlModifier ? " with Ctrl"
         : modifiers == Qt::ShiftModifier ? " with Shift"
                                          : ""));
    QTest::mouseClick(editor->ModuleView, button, modifiers, at);
}

void Monkey::DragOnDiagram() {
    TModuleForm* editor = MainForm->Pages().ActiveModuleForm();
    if (editor == nullptr || !editor->ModuleView->isVisible()) return SwitchMainPage();
    // Drags start one pixel past a multiple of 16 and move by multiples of 16: Below(9) at 0 gives
    // -64, at 4 gives 0 and at 8 gives +64, so a drag moves up to four steps each way.
    const QPoint from(16 * Below(40) + 1, 16 * Below(28) + 1);
    const QPoint to = from + QPoint(16 * Below(9) - 64, 16 * Below(9) - 64);
    const bool ctrl = Chance(20);
    Say("drag on diagram from " + std::to_string(from.x()) + "," + std::to_string(from.y()) +
        " to " + std::to_string(to.x()) + "," + std::to_string(to.y()) +
        (ctrl ? " with Ctrl" : ""));
    Drag(editor->ModuleView, from, to, ctrl ? Qt::ControlModifier : Qt::NoModifier);
}

void Monkey::KeyOnDiagram() {
    TModuleForm* editor = MainForm->Pages().ActiveModuleForm();
    if (editor == nullptr || !editor->ModuleView->isVisible()) return PressShortcut();
    static const std::pair<const char*, Qt::Key> kKeys[] = {
        {"Escape", Qt::Key_Escape}, {"Delete", Qt::Key_Delete}, {"Return", Qt::Key_Return},
        {"Tab", Qt::Key_Tab},       {"Left", Qt::Key_Left},     {"Down", Qt::Key_Down}};
    const auto& key = kKeys[Below(static_cast<int>(std::size(kKeys)))];
    Say(std::string("press ") + key.first + " on the diagram");
    // Focus is given to the view first, as a user's click before typing would.
    editor->ModuleView->setFocus();
    QTest::keyClick(editor->ModuleView, key.second);
}

void Monkey::ClickTreeNode() {
    QTreeWidget& tree = *MainForm->Tree().DesignTree;
    std::vector<QTreeWidgetItem*> items;
    // Hidden items are skipped; collapsed ones stay candidates, and their parents are expanded
    // below so they can be reached.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if (!(*it)->isHidden()) items.push_back(*it);
    if (items.empty()) return ClickMainButton();
    QTreeWidgetItem* item = OneOf(random_, items);
    for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    tree.scrollToItem(item);
    const QRect place = tree.visualItemRect(item);
    Say("click tree node " + item->text(0).toStdString());
    // When the item still has no rectangle after scrolling, the action is only noted.
    if (place.isEmpty()) return;
    // visualItemRect is in viewport coordinates, so the click goes to the viewport at the item's
    // centre.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, place.center());
}

void Monkey::EditProperty() {
    ValueListEditor& grid = *MainForm->Properties().PropertyList;
    // An empty grid has no row to click, so the tree gets the turn instead.
    if (grid.RowCount() == 0) return ClickTreeNode();
    const int row = Below(grid.RowCount());
    grid.scrollToItem(grid.item(row, 0));
    const QRect keyCell = grid.visualRect(grid.model()->index(row, 0));
    Say("click property row " + grid.Key(row));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, keyCell.center());
    // The click's effects, such as the row's editor being created, are delivered before the editor
    // is looked up.
    QApplication::processEvents();
    // Every widget is held so that a box opened under it (which may close and delete it) is
    // seen, and found again after each key.
    QPointer<QWidget> editor = CurrentEditor(grid);
    if (editor == nullptr || !editor->isEnabled()) return;
    if (auto* combo = qobject_cast<QComboBox*>(editor.data())) {
        const bool up = Chance(30);
        // Read before the key is sent, because the key may replace the combo; a combo that is not
        // editable has nothing more to type into.
        const bool editable = combo->isEditable();
        Note("press " + std::string(up ? "Up" : "Down") + " in its list");
        combo->setFocus();
        QTest::keyClick(combo, up ? Qt::Key_Up : Qt::Key_Down);
        if (!editable) return;
        // An editable combo is then typed into through its line edit, looked up anew after the
        // key.
        editor = CurrentEditor(grid);
    }
    QPointer<QLineEdit> line = LineOf(editor);
    if (line == nullptr || line->isReadOnly()) return;
    const std::string value = SomeValue(random_);
    line->setFocus();
    // Ctrl+A selects the old text so the typing replaces it; without it the value is inserted
    // where the cursor is.
    if (Chance(80)) QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    // Checked again, because Ctrl+A or a box it opened may have removed the line edit.
    if (line) TypeText(line, QString::fromStdString(value));
    // How the user leaves the cell.
    const int leave = Below(10);
    // Draws below 5 leave with Return, 5 and 6 with Tab, 7 with Escape, and any higher draw with a
    // click on another row's key cell.
    const char* how = leave < 5 ? "Return" : leave < 7 ? "Tab" : leave < 8 ? "Escape" : "a click";
    Note("type \"" + value + "\", then " + how);
    if (leave < 8) {
        // Where the typing went, the keys go: the cell's editor, or what took its place.
        QWidget* target = line != nullptr ? line.data() : QApplication::focusWidget();
        if (target == nullptr) return;
        QTest::keyClick(target, leave < 5   ? Qt::Key_Return
                                : leave < 7 ? Qt::Key_Tab
                                            : Qt::Key_Escape);
    } else if (grid.RowCount() > 0) {
        const int other = Below(grid.RowCount());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                          grid.visualRect(grid.model()->index(other, 0)).center());
    }
}

void Monkey::ClickEllipsis() {
    auto* button = MainForm->Properties().PropertyList->findChild<QToolButton*>("EllipsisButton");
    // Without a visible, enabled ellipsis button in the grid, a property is edited instead, which
    // may bring one up for a later action.
    if (!Usable(button)) return EditProperty();
    Say("click the ellipsis of row " +
        MainForm->Properties().PropertyList->Key(MainForm->Properties().PropertyList->Row()));
    QTest::mouseClick(button, Qt::LeftButton);
}

void Monkey::SwitchMainPage() {
    QTabBar& bar = *MainForm->Pages().ModulePages->tabBar();
    const int index = Below(bar.count());
    Say("click page tab " + bar.tabText(index).toStdString());
    // tabRect is in the bar's own coordinates, so the click goes to the bar at the tab's centre.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(index).center());
}

void Monkey::SwitchEditorPage() {
    TModuleForm* editor = MainForm->Pages().ActiveModuleForm();
    if (editor == nullptr) return SwitchMainPage();
    QTabBar& bar = *editor->ModulePages->tabBar();
    std::vector<int> shown;
    // Only visible tabs are candidates, so a click never aims at a tab the bar does not show.
    for (int i = 0; i < bar.count(); ++i)
        if (bar.isTabVisible(i)) shown.push_back(i);
    if (shown.empty()) return;
    const int index = OneOf(random_, shown);
    Say("click editor tab " + bar.tabText(index).toStdString());
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(index).center());
}

void Monkey::ClickPalette() {
    CategoryButtons& palette = *MainForm->PalettePanel().CategoryButtons1;
    if (!palette.isVisible()) return ClickEditorTool();
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(&palette); *it; ++it) items.push_back(*it);
    if (items.empty()) return;
    QTreeWidgetItem* item = OneOf(random_, items);
    palette.scrollToItem(item);
    const QRect place = palette.visualItemRect(item);
    Say("click palette " + item->text(0).toStdString());
    if (place.isEmpty()) return;
    QTest::mouseClick(palette.viewport(), Qt::LeftButton, {}, place.center());
}

void Monkey::TypeCode() {
    TModuleForm* editor = MainForm->Pages().ActiveModuleForm();
    if (editor == nullptr) return SwitchMainPage();
    // The header editor is used when it is visible, then the source editor; with neither shown,
    // the turn goes to switching the editor's page.
    QPlainTextEdit* edit = editor->HeaderEdit->isVisible()   ? editor->HeaderEdit
                           : editor->SourceEdit->isVisible() ? editor->SourceEdit
                                                             : nullptr;
    if (edit == nullptr) return SwitchEditorPage();
    // Points stay 8 pixels in from the edges; max keeps the bound at least 1, so a viewport 10
    // pixels high gives Below(1).
    const QPoint at(8 + Below(300), 8 + Below(std::max(1, edit->viewport()->height() - 16)));
    const bool erase = Chance(30);
    const std::string value = erase ? "" : SomeValue(random_);
    Say("type into " + Name(edit) + " at " + std::to_string(at.x()) + "," + std::to_string(at.y()) +
        (erase ? ": Backspace x3" : ": \"" + value + "\" Return"));
    // Held because the click or a key may open a box that deletes the editor; each key below
    // checks it first.
    const QPointer<QPlainTextEdit> held(edit);
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, at);
    if (erase) {
        for (int i = 0; i < 3 && held; ++i) QTest::keyClick(held, Qt::Key_Backspace);
        return;
    }
    if (held) TypeText(held, QString::fromStdString(value));
    if (held) QTest::keyClick(held, Qt::Key_Return);
}

}  // namespace QN::monkey
