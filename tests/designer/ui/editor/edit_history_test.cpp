#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "designer/project/module_file.h"
#include "designer/ui/editor/edit_history.h"
#include "designer/ui/editor/module_commit.h"
#include "designer/ui/editor/module_image.h"
#include "designer/ui/editor/project_commit.h"
#include "fake_host.h"
#include "platform/exception.h"
#include "support/temp_folder.h"

namespace QN::Editor {

// A failed comparison of images shows sizes and the user code, not the object's raw bytes.
void PrintTo(const ModuleImage& image, std::ostream* out) {
    *out << "file of " << image.file.size() << " bytes, header code "
         << ::testing::PrintToString(image.headerUserCode) << ", source code "
         << ::testing::PrintToString(image.sourceUserCode);
}

}  // namespace QN::Editor

namespace QN::Editor::testing {
namespace {

using namespace Designer;

// Module "m": an input and an output port joined by a wire, a handler on the input, a text and
// user code that names the ports; module "other", which "m" may instantiate.
class HistoryTest : public EditorTest {
protected:
    EditHistory history;

    void SetUp() override {
        EditorTest::SetUp();
        Module& other = GetProject().AddModule("other");
        other.AddInPort(InPort("a", "int", {32, 32}));
        other.AddOutPort(OutPort("b", "int", {160, 32}));
        M().AddInPort(InPort("in1", "int", {32, 32}));
        M().AddOutPort(OutPort("out1", "int", {320, 32}));
        M().AddWire({{32, 32}, {320, 32}});
        M().AddHandler(EHandler("h1", {96, 160}, {"in1"}, ActionType::Handler));
        M().AddText(Text("note", {400, 160}, TextType::Comment));
        M().headerUserCode = "\n\tint seen = 0;  // counts in1\n";
        M().sourceUserCode = "\n// out1 follows in1\n";
    }

    std::string Image() { return CaptureModule(M()).file; }
};

// What an edit works with: the editor on module "m", its host, and the module.
struct Scene {
    ModuleEditorCore& editor;
    FakeHost& host;
    Module& m;

    void Click(int x, int y) {
        editor.MouseDown(MouseButton::Left, false, x, y);
        editor.MouseUp(MouseButton::Left, false, x, y);
    }
};

struct Edit {
    const char* change;
    std::function<void(Scene&)> apply;
};

void PrintTo(const Edit& e, std::ostream* out) { *out << e.change; }

class EditTable : public HistoryTest, public ::testing::WithParamInterface<Edit> {
protected:
    void Apply(const Edit& edit) {
        Scene scene{editor, host, M()};
        edit.apply(scene);
    }
};

// Each change is committed, undone and redone twice over; the module's whole image (its file,
// nets included, and its user code) must equal the one before, then the one after.
TEST_P(EditTable, UndoAndRedoRestoreTheImagesExactly) {
    const Edit& edit = GetParam();
    const ModuleImage before = CaptureModule(M());
    ModuleCommit commit(history, M());
    Apply(edit);
    ASSERT_TRUE(commit.Push(M(), edit.change));
    const ModuleImage after = CaptureModule(M());
    ASSERT_NE(after, before);
    EXPECT_EQ(UndoMenuText(history, "m"), std::string("Undo ") + edit.change);
    EXPECT_EQ(RedoMenuText(history, "m"), "Redo");

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(UndoModuleChange(history, M()), edit.change);
        EXPECT_EQ(CaptureModule(M()), before);
        EXPECT_EQ(UndoMenuText(history, "m"), "Undo");
        EXPECT_EQ(RedoMenuText(history, "m"), std::string("Redo ") + edit.change);
        EXPECT_EQ(UndoModuleChange(history, M()), std::nullopt);
        EXPECT_EQ(CaptureModule(M()), before);

        EXPECT_EQ(RedoModuleChange(history, M()), edit.change);
        EXPECT_EQ(CaptureModule(M()), after);
        EXPECT_EQ(RedoModuleChange(history, M()), std::nullopt);
    }
    // The restored module is a working module: the same edit on it gives the same image.
    ASSERT_TRUE(UndoModuleChange(history, M()));
    editor.ClearSelection();
    editor.SelectArrowTool();
    host = FakeHost();  // the palette closed, as the window closes it after a placement
    Apply(edit);
    EXPECT_EQ(CaptureModule(M()), after);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditTable,
    ::testing::Values(Edit{"Place Input Port",
                           [](Scene& s) {
                               s.editor.SelectTool(MouseState::InsertInPort);
                               s.Click(160, 320);
                           }},
                      Edit{"Place Instance",
                           [](Scene& s) {
                               s.editor.SelectTool(MouseState::InsertInstance);
                               s.host.palette = "other";
                               s.Click(480, 320);
                           }},
                      Edit{"Move 2 Objects",
                           [](Scene& s) {
                               s.editor.Selection = {&s.m.inPorts[0], &s.m.texts[0]};
                               s.editor.MouseDown(MouseButton::Left, false, 32, 32);
                               s.editor.MouseMove(64, 96);
                               s.editor.MouseUp(MouseButton::Left, false, 64, 96);
                           }},
                      Edit{"Delete 2 Objects",
                           [](Scene& s) {
                               s.editor.Selection = {&s.m.inPorts[0], &s.m.wires[0]};
                               s.editor.DeleteSelection();
                           }},
                      Edit{"Copy Object",
                           [](Scene& s) {
                               s.editor.Selection = {&s.m.handlers[0]};
                               s.editor.CopySelection();
                           }},
                      Edit{"Finish Wire",
                           [](Scene& s) {
                               s.editor.SelectTool(MouseState::InsertWire);
                               s.Click(320, 32);
                               s.Click(480, 160);
                               s.editor.MouseDown(MouseButton::Right, false, 600, 600);
                           }},
                      Edit{"Change Initial Value",
                           [](Scene& s) { s.m.SetNetInitialValue(s.m.wires[0].name, "1"); }},
                      Edit{"Rename Port", [](Scene& s) { s.m.RenamePort("in1", "start"); }}));

// Whatever takes the mouse from a drag before its release (Undo, another tool, another page, an
// edit) ends the drag as its own step: the next edit's step starts from the moved module, and the
// undo of both gives back the module as it was before the drag.
TEST_F(HistoryTest, ADragCutShortIsAStepOfItsOwn) {
    host.history = &history;
    const std::pair<const char*, std::function<void()>> cuts[] = {
        {"the arrow tool", [&] { editor.SelectArrowTool(); }},
        {"the arrow button", [&] { editor.ArrowBtnClick(); }},
        {"an insert tool", [&] { editor.SelectTool(MouseState::InsertText); }},
        {"a copy", [&] { editor.CopySelection(); }},
    };
    for (const auto& [what, cut] : cuts) {
        SCOPED_TRACE(what);
        const ModuleImage start = CaptureModule(M());
        editor.Selection = {&M().inPorts[0]};
        editor.MouseDown(MouseButton::Left, false, 32, 32);
        ASSERT_EQ(editor.MouseState, MouseState::Drag);
        editor.MouseMove(96, 32);
        cut();
        EXPECT_NE(editor.MouseState, MouseState::Drag);
        editor.MouseMove(160, 32);  // the button still held: nothing moves any more
        editor.MouseUp(MouseButton::Left, false, 160, 32);
        ASSERT_GE(history.UndoCount("m"), 1u);
        // The move is the oldest step; a copy made meanwhile is the next one.
        const std::size_t steps = history.UndoCount("m");
        for (std::size_t i = 1; i < steps; ++i) ASSERT_TRUE(UndoModuleChange(history, M()));
        const ModuleImage moved = CaptureModule(M());
        EXPECT_NE(moved, start);
        EXPECT_EQ(M().inPorts[0].position, IPoint(96, 32));

        editor.SelectTool(MouseState::InsertInPort);
        Click(320, 320);
        ASSERT_EQ(M().inPorts.size(), 2u);
        EXPECT_TRUE(UndoModuleChange(history, M()));
        EXPECT_EQ(CaptureModule(M()), moved) << "the insert's step holds the moved module";
        EXPECT_EQ(UndoModuleChange(history, M()), "Move Object");
        EXPECT_EQ(CaptureModule(M()), start);
        EXPECT_EQ(UndoModuleChange(history, M()), std::nullopt);
        history.Clear();
    }
}

// The image is the module file's content and what the module holds beside it.
TEST_F(HistoryTest, AnImageIsTheModuleFileAndTheUserCode) {
    const ModuleImage image = CaptureModule(M());
    EXPECT_EQ(image.file, ModuleFileBytes(M()));
    EXPECT_EQ(image.headerUserCode, M().headerUserCode);
    EXPECT_EQ(image.sourceUserCode, M().sourceUserCode);
    const Module copy = ModuleFromImage(image);
    EXPECT_EQ(ModuleFileBytes(copy), image.file);
    EXPECT_EQ(copy.sourceUserCode, M().sourceUserCode);

    ModuleImage damaged = image;
    damaged.file.resize(damaged.file.size() - 3);
    EXPECT_THROW(RestoreModule(M(), damaged), QN::Exception);
    EXPECT_EQ(CaptureModule(M()), image);
}

TEST_F(HistoryTest, ACommitWithoutAChangeStoresNothingAndPushesOnce) {
    ModuleCommit unchanged(history, M());
    EXPECT_FALSE(unchanged.Push(M(), "Move Object"));
    EXPECT_EQ(history.UndoCount("m"), 0u);

    ModuleCommit commit(history, M());
    M().texts[0].lines[0] = "changed";
    EXPECT_TRUE(commit.Push(M(), "Edit Text"));
    M().texts[0].lines[0] = "again";
    EXPECT_FALSE(commit.Push(M(), "Edit Text"));
    EXPECT_EQ(history.UndoCount("m"), 1u);
}

// A step per added text: text i is added by change i.
void AddTexts(EditHistory& history, Module& m, int from, int to) {
    for (int i = from; i < to; ++i) {
        ModuleCommit commit(history, m);
        m.AddText(Text("t" + std::to_string(i), {16, 16 * i}, TextType::Annotation));
        commit.Push(m, "Place Text " + std::to_string(i));
    }
}

TEST_F(HistoryTest, UndoStopsAtTheHundredthStep) {
    const std::size_t texts = M().texts.size();
    AddTexts(history, M(), 0, 105);
    EXPECT_EQ(history.UndoCount("m"), EditHistory::kMaxSteps);
    const ModuleImage last = CaptureModule(M());
    for (std::size_t i = 0; i < EditHistory::kMaxSteps; ++i)
        EXPECT_TRUE(UndoModuleChange(history, M()));
    // The five oldest changes are beyond reach.
    EXPECT_EQ(M().texts.size(), texts + 5);
    EXPECT_EQ(M().texts.back().lines[0], "t4");
    const ModuleImage oldest = CaptureModule(M());
    EXPECT_EQ(UndoModuleChange(history, M()), std::nullopt);
    EXPECT_EQ(CaptureModule(M()), oldest);
    EXPECT_EQ(history.RedoCount("m"), EditHistory::kMaxSteps);

    for (std::size_t i = 0; i < EditHistory::kMaxSteps; ++i)
        EXPECT_TRUE(RedoModuleChange(history, M()));
    EXPECT_EQ(CaptureModule(M()), last);

    // Undo and redo together keep the bound: a new change after undoing half drops the rest.
    for (int i = 0; i < 50; ++i) UndoModuleChange(history, M());
    AddTexts(history, M(), 200, 201);
    EXPECT_EQ(history.UndoCount("m"), 51u);
    EXPECT_EQ(history.RedoCount("m"), 0u);
    EXPECT_EQ(RedoMenuText(history, "m"), "Redo");
}

// Images of the same size (large user code makes the added texts negligible); the limit holds
// a number of them and a half. The oldest step goes first, whatever its module; the step just
// stored stays even alone beyond the limit.
TEST_F(HistoryTest, TheByteLimitDropsTheOldestStepsOfAnyModule) {
    struct Row {
        double images;        // the limit, in steps
        std::string commits;  // module of each change, in order
        std::size_t keptM;
        std::size_t keptOther;
    };
    const Row rows[] = {
        {3.5, "mmmmm", 3, 0}, {3.5, "momomo", 1, 2},  // the newest three: o, m, o
        {3.5, "mmmo", 2, 1},  {1.5, "om", 1, 0},
        {0.5, "mmo", 0, 1},  // a single step beyond the limit stays
        {0.5, "m", 1, 0},
    };
    M().sourceUserCode.append(200000, 'x');
    GetProject().FindModule("other")->sourceUserCode.append(200000, 'x');
    const std::size_t step = CaptureModule(M()).Bytes() + std::string("Place Text 0").size();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.commits + " limit " + std::to_string(row.images));
        EditHistory limited(static_cast<std::size_t>(row.images * static_cast<double>(step)));
        int n = 0;
        for (char module : row.commits) {
            Module& target = module == 'm' ? M() : *GetProject().FindModule("other");
            AddTexts(limited, target, n, n + 1);
            ++n;
        }
        EXPECT_EQ(limited.UndoCount("m"), row.keptM);
        EXPECT_EQ(limited.UndoCount("other"), row.keptOther);
        if (row.images >= 1) {
            EXPECT_LE(limited.Bytes(), row.images * static_cast<double>(step));
        }
    }
}

// Undoing under a limit of less than one step keeps the redo step just stored: the change just
// undone can always be redone.
TEST_F(HistoryTest, TheStepJustUndoneStaysRedoable) {
    M().sourceUserCode.append(100000, 'x');
    EditHistory limited(1000);
    AddTexts(limited, M(), 0, 2);
    const ModuleImage after = CaptureModule(M());
    ASSERT_EQ(limited.UndoCount("m"), 1u);
    ASSERT_TRUE(UndoModuleChange(limited, M()));
    EXPECT_EQ(limited.UndoCount("m"), 0u);
    ASSERT_TRUE(RedoModuleChange(limited, M()));
    EXPECT_EQ(CaptureModule(M()), after);
}

// A save leaves the history; the undone module keeps the times of the files just saved, so the
// next activation takes no user code back from them, and the next save writes the undone code.
TEST_F(HistoryTest, UndoWorksAcrossASave) {
    QN::testing::TempFolder folder;
    Project& project = GetProject();
    project.SetPath(folder / "p.orn");
    project.Save();
    const ModuleImage before = CaptureModule(M());

    ModuleCommit commit(history, M());
    M().RenamePort("in1", "start");
    ASSERT_TRUE(commit.Push(M(), "Rename Port"));
    project.Save();
    const std::uint64_t headerTime = M().headerTime;
    const std::uint64_t sourceTime = M().sourceTime;
    ASSERT_NE(QN::testing::ReadFileBytes(folder / "m.h").find("counts start"), std::string::npos);
    EXPECT_EQ(history.UndoCount("m"), 1u);

    EXPECT_EQ(UndoModuleChange(history, M()), "Rename Port");
    EXPECT_EQ(M().inPorts[0].name, "in1");
    EXPECT_EQ(M().headerTime, headerTime);
    EXPECT_EQ(M().sourceTime, sourceTime);
    Module expected = ModuleFromImage(before);
    expected.headerTime = headerTime;
    expected.sourceTime = sourceTime;
    EXPECT_EQ(CaptureModule(M()), CaptureModule(expected));

    EXPECT_FALSE(project.ReloadUserCode());
    EXPECT_EQ(M().headerUserCode, before.headerUserCode);
    project.Save();
    const std::string header = QN::testing::ReadFileBytes(folder / "m.h");
    EXPECT_NE(header.find("counts in1"), std::string::npos);
    EXPECT_EQ(header.find("counts start"), std::string::npos);

    EXPECT_EQ(RedoModuleChange(history, M()), "Rename Port");
    EXPECT_EQ(M().inPorts[0].name, "start");
}

// The code a rename left untouched comes back as it was: the word renamed to stood in the code
// before for something else (a function of that name), and the undo leaves it there.
TEST_F(HistoryTest, AnUndoneRenameLeavesWordsItNeverMade) {
    const std::vector<std::string> sources{"\n// start the run\n", "\n// nothing renamed\n"};
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        M().sourceUserCode = source;
        const ModuleImage before = CaptureModule(M());
        M().RenamePort("in1", "start");
        const ModuleImage after = CaptureModule(M());
        history.Commit("m", "Edit Name", before, after);

        ASSERT_TRUE(UndoModuleChange(history, M()));
        EXPECT_EQ(M().inPorts[0].name, "in1");
        EXPECT_EQ(M().sourceUserCode, source);
        EXPECT_EQ(M().headerUserCode, before.headerUserCode);
        ASSERT_TRUE(RedoModuleChange(history, M()));
        EXPECT_EQ(CaptureModule(M()), after);
        ASSERT_TRUE(UndoModuleChange(history, M()));
    }
}

// Typing in the code pages makes no step. What a rename wrote into the code follows the undo and
// the redo; code typed since the change, or since its undo, stays as typed. A module
// renamed meanwhile changes the code and the history alike: the code still counts as untouched.
TEST_F(HistoryTest, UserCodeFollowsUndoAndRedoUnlessTypedSince) {
    M().sourceUserCode = "\n// in1 feeds other\n";
    const ModuleImage before = CaptureModule(M());
    ModuleCommit commit(history, M());
    M().RenamePort("in1", "start");
    ASSERT_TRUE(commit.Push(M(), "Rename Port"));
    ASSERT_EQ(M().headerUserCode, "\n\tint seen = 0;  // counts start\n");
    const std::string renamedHeader = M().headerUserCode;
    ASSERT_TRUE(GetProject().RenameModule("other", "peer"));
    history.RenameModule("other", "peer");
    ASSERT_EQ(M().sourceUserCode, "\n// start feeds peer\n");

    ASSERT_TRUE(UndoModuleChange(history, M()));
    EXPECT_EQ(M().inPorts[0].name, "in1");
    EXPECT_EQ(M().headerUserCode, before.headerUserCode);
    EXPECT_EQ(M().sourceUserCode, "\n// in1 feeds peer\n");
    ASSERT_TRUE(RedoModuleChange(history, M()));
    EXPECT_EQ(M().headerUserCode, renamedHeader);
    EXPECT_EQ(M().sourceUserCode, "\n// start feeds peer\n");

    M().sourceUserCode += "// typed\n";
    const std::string typed = M().sourceUserCode;
    ASSERT_TRUE(UndoModuleChange(history, M()));
    EXPECT_EQ(M().inPorts[0].name, "in1");
    EXPECT_EQ(M().headerUserCode, before.headerUserCode) << "untouched since the rename";
    EXPECT_EQ(M().sourceUserCode, "\n// in1 feeds peer\n// typed\n");
    ASSERT_TRUE(RedoModuleChange(history, M()));
    EXPECT_EQ(M().headerUserCode, renamedHeader);
    EXPECT_EQ(M().sourceUserCode, typed);

    ASSERT_TRUE(UndoModuleChange(history, M()));
    M().headerUserCode += "// more\n";
    ASSERT_TRUE(RedoModuleChange(history, M()));
    EXPECT_EQ(M().inPorts[0].name, "start");
    EXPECT_EQ(M().headerUserCode, renamedHeader + "// more\n");
    EXPECT_EQ(M().sourceUserCode, typed);
}

// The saved point as a clean index: each row is a sequence of commits (c), undos (u), redos (r),
// saves (s) and changes outside the history (o) from a saved start, and whether the project then
// stands at its saved point.
TEST_F(HistoryTest, TheSavedPointFollowsUndoRedoAndSaves) {
    struct Row {
        std::string steps;
        bool saved;
    };
    const std::vector<Row> rows = {
        {"", true},
        {"c", false},
        {"cu", true},
        {"cur", false},
        {"csu", false},
        {"csur", true},
        {"cusr", false},
        {"cusru", true},
        {"cscu", true},
        {"csuc", false},   // the saved state lay among the redo steps the commit dropped
        {"csucu", false},  // and no undo reaches it again
        {"cuc", false},
        {"cucu", true},
        {"co", false},
        {"cou", false},  // typed code, say, is not undone
        {"cous", true},
        {std::string(EditHistory::kMaxSteps, 'c') + std::string(EditHistory::kMaxSteps, 'u'), true},
        {std::string(EditHistory::kMaxSteps + 1, 'c') + std::string(EditHistory::kMaxSteps, 'u'),
         false},  // the first step went, and the saved state with it
    };
    const ModuleImage start = CaptureModule(M());
    for (const Row& row : rows) {
        SCOPED_TRACE("steps " + row.steps.substr(0, 12));
        EditHistory h;
        RestoreModule(M(), start);
        h.MarkSaved();
        int next = 0;
        for (const char step : row.steps) {
            switch (step) {
                case 'c':
                    AddTexts(h, M(), next, next + 1);
                    ++next;
                    break;
                case 'u': ASSERT_TRUE(UndoModuleChange(h, M())); break;
                case 'r': ASSERT_TRUE(RedoModuleChange(h, M())); break;
                case 's': h.MarkSaved(); break;
                default: h.MarkChangedOutside(); break;
            }
        }
        EXPECT_EQ(h.AtSavedPoint(), row.saved);
    }
}

// The byte limit drops steps as the step limit does: a saved state among them is out of reach.
TEST_F(HistoryTest, TheSavedPointGoesWithTheStepsTheByteLimitDrops) {
    EditHistory limited(CaptureModule(M()).Bytes() * 3);
    limited.MarkSaved();
    AddTexts(limited, M(), 0, 6);
    while (UndoModuleChange(limited, M())) {
    }
    EXPECT_FALSE(limited.AtSavedPoint());
}

// A rename that followed into the user code is undone by the image: the code as it was, byte for
// byte, also where the user's own words read as the new name did. What was typed since stays as
// typed, renamed neither back nor forth; typing over what the rename wrote leaves the code as
// typed, and nothing else is rewritten.
TEST_F(HistoryTest, UndoRestoresTheCodeItWroteAndKeepsWhatWasTyped) {
    struct Row {
        const char* what;
        std::string code;                         // the source's code before the rename
        std::function<void(std::string&)> typed;  // typed into it after the rename
        std::string undone;
        std::string redone;
    };
    const auto none = [](std::string&) {};
    const std::vector<Row> rows = {
        {"nothing typed", "\n// in1 feeds other\n", none, "\n// in1 feeds other\n",
         "\n// start feeds other\n"},
        {"the user's own word is the new name", "\n\tstart = in1 + 1;\n", none,
         "\n\tstart = in1 + 1;\n", "\n\tstart = start + 1;\n"},
        {"typed after", "\n// in1 feeds other\n",
         [](std::string& code) { code += "int x = start;  // restarted\n"; },
         "\n// in1 feeds other\nint x = start;  // restarted\n",
         "\n// start feeds other\nint x = start;  // restarted\n"},
        {"typed before", "\n// in1 feeds other\n",
         [](std::string& code) { code.insert(0, "// start first"); },
         "// start first\n// in1 feeds other\n", "// start first\n// start feeds other\n"},
        {"typed over the renamed word", "\n// in1 feeds other\n",
         [](std::string& code) { code.replace(code.find("start"), 5, "begin"); },
         "\n// begin feeds other\n", "\n// begin feeds other\n"},
    };
    const ModuleImage start = CaptureModule(M());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EditHistory h;
        RestoreModule(M(), start);
        M().sourceUserCode = row.code;
        ProjectCommit commit(h, GetProject().GetModules(), ModulesReach::Of({"m"}));
        M().RenamePort("in1", "start");
        commit.Push(GetProject().GetModules(), "Edit Name");
        row.typed(M().sourceUserCode);

        ASSERT_EQ(UndoModuleChange(h, M()), "Edit Name");
        EXPECT_EQ(M().inPorts[0].name, "in1");
        EXPECT_EQ(M().sourceUserCode, row.undone);
        EXPECT_EQ(M().headerUserCode, start.headerUserCode);
        ASSERT_TRUE(RedoModuleChange(h, M()));
        EXPECT_EQ(M().inPorts[0].name, "start");
        EXPECT_EQ(M().sourceUserCode, row.redone);
        EXPECT_EQ(M().headerUserCode, "\n\tint seen = 0;  // counts start\n");
    }
}

// A renamed module keeps its history under its new name, and no undo, in it or in a module that
// instantiates it, brings the old name back; a removed module's history goes, and closing the
// project clears all.
TEST_F(HistoryTest, HistoriesFollowRenamedAndRemovedModules) {
    {
        ModuleCommit commit(history, M());
        M().AddInstance(Instance("other", "o1", "", {480, 320}));
        ASSERT_TRUE(commit.Push(M(), "Place Instance"));
    }
    {
        ModuleCommit commit(history, M());
        M().instances[0].position = {512, 320};
        ASSERT_TRUE(commit.Push(M(), "Move Object"));
    }
    Module& other = *GetProject().FindModule("other");
    other.headerUserCode = "// other";
    AddTexts(history, other, 0, 1);
    const std::size_t bytes = history.Bytes();

    ASSERT_TRUE(GetProject().RenameModule("other", "next"));
    history.RenameModule("other", "next");
    EXPECT_EQ(history.UndoCount("other"), 0u);
    EXPECT_EQ(history.UndoCount("next"), 1u);
    EXPECT_GT(history.Bytes(), bytes - 20);

    Module& next = *GetProject().FindModule("next");
    ASSERT_TRUE(UndoModuleChange(history, next));
    EXPECT_EQ(next.name, "next");
    EXPECT_EQ(next.headerUserCode, "// next");
    ASSERT_TRUE(UndoModuleChange(history, M()));
    ASSERT_EQ(M().instances.size(), 1u);
    EXPECT_EQ(M().instances[0].moduleName, "next");
    EXPECT_EQ(M().instances[0].position, IPoint(480, 320));

    history.RemoveModule("m");
    EXPECT_EQ(history.UndoCount("m"), 0u);
    EXPECT_EQ(history.RedoCount("m"), 0u);
    EXPECT_EQ(history.RedoCount("next"), 1u);
    history.Clear();
    EXPECT_EQ(history.RedoCount("next"), 0u);
    EXPECT_EQ(history.Bytes(), 0u);
}

TEST_F(HistoryTest, ChangesOfSeveralObjectsAreNamedByTheirCount) {
    const std::pair<std::size_t, std::string> rows[] = {
        {1, "Move Object"}, {2, "Move 2 Objects"}, {12, "Move 12 Objects"}, {0, "Move 0 Objects"}};
    for (const auto& [count, name] : rows) EXPECT_EQ(ObjectsChangeName("Move", count), name);
}

}  // namespace
}  // namespace QN::Editor::testing
