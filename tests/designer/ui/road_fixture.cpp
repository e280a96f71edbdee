/*
 * Drives the designer's real main window the way a user would for the road tests, and reads back
 * what the window shows. StartDesigner stores the window in form, and every other helper
 * dereferences it, so StartDesigner has to run first. Each action ends with
 * QApplication::processEvents, so queued updates have landed before the caller checks anything.
 * TypeRow and PickRow chain the base fixture's Select, EnterRow and TypeAndEnter or Pick in a
 * user's order. TreeTexts, PageCaptions, PaletteButtons and Stamps take snapshots that tests
 * compare before and after a step.
 */
#include "road_fixture.h"

#include "designer/build/build_runs.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/palette.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/widgets/category_buttons.h"
#include "designer/ui/widgets/module_page_control.h"
#include "designer/ui/widgets/module_view.h"
#include "designer/ui/widgets/tab_sheet.h"
#include "designer/ui/widgets/value_list_editor.h"
#include "target_paths.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace QN::testing {

namespace {

// Only whether the variable exists matters, not its value. It is read again on every call and
// never cached.
bool SayingSteps() { return std::getenv("ORN_ROAD_STEPS") != nullptr; }

// Pre-order walk: a node's column-0 text goes in before its children's, with two blanks per level.
// A top-level "Designer" with a child "road" yields "Designer" and then "  road".
void AddTexts(const QTreeWidgetItem* node, int depth, std::vector<std::string>& texts) {
    texts.push_back(std::string(2 * depth, ' ') + node->text(0).toStdString());
    for (int i = 0; i < node->childCount(); ++i) AddTexts(node->child(i), depth + 1, texts);
}

}  // namespace

// The seeding call must return an empty result. Anything else fails the test, but construction
// still goes on.
RoadTest::RoadTest() {
    // The build tool and the kernel as a fresh installation has them: msbuild for every tool
    // chain's version, the kernel's headers, its libraries below them by compiler tag.
    EXPECT_TRUE(Designer::SeedBuildSettings(ORN_MSBUILD_FOLDER, ORN_SDK_DIR, true).empty());
    // New projects then land in the temporary folder, which is why the road expects the title to
    // read that folder followed by "/project1.orn".
    SetSetting("DefaultDir", folder.Path());
}

RoadTest::~RoadTest() = default;

TMainForm& RoadTest::StartDesigner(const QStringList& arguments) {
    form = &Start(arguments);
    // A window of a laptop's screen.
    form->resize(1280, 800);
    // Lets the resize and the first layout run before any widget is looked up or clicked.
    QApplication::processEvents();
    return *form;
}

void RoadTest::Step(const std::string& text) const {
    if (SayingSteps()) std::cout << "road: " << text << std::endl;
}

void RoadTest::Shot(QWidget& widget, const std::string& name) const {
    const std::string file = SaveScreenshot(widget, name);
    Step("screenshot " + file);
}

TModuleForm& RoadTest::Editor() const {
    TModuleForm* editor = form->Pages().ActiveModuleForm();
    // Throwing keeps callers from dereferencing null when the active page is not a module editor.
    if (editor == nullptr) throw std::logic_error("no module page is active");
    return *editor;
}

void RoadTest::Click(QToolButton* button) const {
    // A user's click comes after the window's 200 ms refresh of the buttons' states; a test
    // clicks at once, so it has the refresh run first.
    form->MainTimerTimer(nullptr);
    // A disabled button fails this check but is still clicked. The failure message names the
    // button by its object name.
    EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

void RoadTest::ClickDiagram(Designer::IPoint point, Qt::MouseButton button) const {
    // The diagram is shown at scale 1 from the model's origin (the editor's default view).
    QTest::mouseClick(Editor().ModuleView, button, {}, QPoint(point.x, point.y));
    QApplication::processEvents();
}

void RoadTest::ClickPalette(const std::string& category, const std::string& module) const {
    QTreeWidgetItem* button = form->PalettePanel().FindPaletteItem(category, module);
    // ASSERT_* in a void helper only leaves the helper, which is why callers check HasFailure when
    // they must stop.
    ASSERT_NE(button, nullptr) << category << " " << module;
    CategoryButtons& palette = *form->PalettePanel().CategoryButtons1;
    ASSERT_FALSE(palette.isHidden());
    // Items of a collapsed category have no visible rectangle, so the category is opened and the
    // item scrolled into view before its place is read. An empty rectangle means the item is still
    // not shown.
    button->parent()->setExpanded(true);
    palette.scrollToItem(button);
    const QRect place = palette.visualItemRect(button);
    ASSERT_FALSE(place.isEmpty());
    // Item views take mouse events on their viewport, so the click goes there, at the middle of
    // the item's rectangle.
    QTest::mouseClick(palette.viewport(), Qt::LeftButton, {}, place.center());
    QApplication::processEvents();
}

void RoadTest::ShowEditorPage(const std::string& caption) const {
    QTabWidget& pages = *Editor().ModulePages;
    // Shows the first tab whose caption matches exactly. If none matches, a non-fatal failure is
    // recorded and the current page stays.
    for (int i = 0; i < pages.count(); ++i) {
        if (pages.tabText(i).toStdString() == caption) {
            pages.setCurrentIndex(i);
            QApplication::processEvents();
            return;
        }
    }
    ADD_FAILURE() << "no page " << caption;
}

void RoadTest::TypeLines(QPlainTextEdit* edit, const std::string& anchor, int below,
                         const std::vector<std::string>& lines) const {
    // Finds the first block whose whole text equals anchor, then steps `below` blocks further.
    // With "\tvoid Double()" and 1, the cursor ends on the line after the signature. Each typed
    // line starts with a Return, so it lands on a new line beneath.
    QTextBlock block = edit->document()->firstBlock();
    while (block.isValid() && block.text().toStdString() != anchor) block = block.next();
    ASSERT_TRUE(block.isValid()) << "no line " << anchor;
    for (int i = 0; i < below; ++i) block = block.next();
    ASSERT_TRUE(block.isValid());
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock);
    // Focus and cursor are set first so the keys go in at that line's end, not where the editor
    // last left its cursor.
    edit->setFocus();
    edit->setTextCursor(cursor);
    for (const std::string& line : lines) {
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, QString::fromStdString(line));
    }
}

void RoadTest::TypeRow(const std::vector<std::string>& node, const std::string& key,
                       const std::string& value) {
    Select(node);
    EnterRow(key);
    TypeAndEnter(value);
    // Lets the grid and the tree apply the edit before the caller reads a row or a node.
    QApplication::processEvents();
}

void RoadTest::PickRow(const std::vector<std::string>& node, const std::string& key,
                       const std::string& entry) {
    Select(node);
    EnterRow(key);
    Pick(entry);
    QApplication::processEvents();
}

std::vector<std::string> RoadTest::TreeTexts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < form->Tree().DesignTree->topLevelItemCount(); ++i)
        AddTexts(form->Tree().DesignTree->topLevelItem(i), 0, texts);
    return texts;
}

std::vector<std::string> RoadTest::PageCaptions() const {
    std::vector<std::string> captions;
    for (int i = 0; i < form->Pages().ModulePages->PageCount(); ++i)
        captions.push_back(form->Pages().ModulePages->Page(i)->Caption);
    return captions;
}

std::vector<std::string> RoadTest::PaletteButtons(const std::string& category) const {
    std::vector<std::string> buttons;
    // A category that is not found yields an empty list instead of a failure. The test's
    // comparison then shows it as missing buttons.
    if (QTreeWidgetItem* node = form->PalettePanel().FindPaletteCategory(category))
        for (int i = 0; i < node->childCount(); ++i)
            buttons.push_back(node->child(i)->text(0).toStdString());
    return buttons;
}

RoadTest::FileStamps RoadTest::Stamps(const std::string& folder) {
    FileStamps stamps;
    // Throws if the folder does not exist. Entries that are not regular files, folders among them,
    // get size 0. The time is the file clock's raw tick count, so it is only compared with stamps
    // taken the same way. Keys are full paths, so two equal maps mean the same entries with the
    // same sizes and times.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const auto time = entry.last_write_time().time_since_epoch().count();
        stamps[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0, time};
    }
    return stamps;
}

}  // namespace QN::testing
