/*
 * Checks how ValidateProperty applies a property edit typed for a project, module, port, instance,
 * wire, handler or function to the fixture's project. Each test goes through Validate, which hands
 * ValidateProperty the edit and a Confirm built by Asked. Every question asked is recorded and
 * answered with Asked::answer. The tests check the EditEffects returned, the model changed by
 * renames, and that refused edits throw an Exception whose message is the user-facing text and
 * leave every module's header and source text as they were. Some tests chain their edits: a later
 * row selects an element or module by the name an earlier row gave it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "designer/project/module_file.h"
#include "designer/project/name_rules.h"
#include "designer/ui/logic/property_edit_validate.h"
#include "platform/exception.h"
#include "property_fixture.h"

namespace QN::ui {
namespace {

using testing::PropertyFixture;

// Confirm double: each call appends the question to questions and replies with answer, so a test
// can script Yes or No and then check the exact texts asked.
struct Asked {
    std::vector<std::string> questions;
    bool answer = true;
    // The lambda captures this, so it stays valid only while this Asked lives. As a fixture member
    // it outlives every ValidateProperty call a test makes.
    Confirm Fn() {
        return [this](const std::string& q) {
            questions.push_back(q);
            return answer;
        };
    }
};

class PropertyValidate : public ::testing::Test, public PropertyFixture {
protected:
    // The last field of the edit is false here. TypedRunFilesAreStoredRelativeToTheProject calls
    // ValidateProperty directly with true to mark unsaved changes elsewhere.
    EditEffects Validate(const std::string& title, const std::string& key, const std::string& text,
                         const TreeSelection& node) {
        return ValidateProperty(project, {title, key, text, node, false}, asked.Fn());
    }
    // The message of the refusal, "" when the edit passed.
    std::string Refusal(const std::string& title, const std::string& key, const std::string& text,
                        const TreeSelection& node) {
        // Only Exception is caught. The std::out_of_range thrown for positions beyond a list
        // passes through to the caller, which RefusalsChangeNothing relies on.
        try {
            Validate(title, key, text, node);
        } catch (const Exception& e) {
            return e.Message();
        }
        return {};
    }
    Asked asked;
};

// The steps run in order on one project: the port, instance and function renames work on "top"
// after "sub" became "leaf", and the project rename checks user code that still holds the names
// given earlier.
TEST_F(PropertyValidate, RenamesPropagate) {
    // Module: every instance of it, the user code of every module, its node, page and button.
    EditEffects e = Validate("Module Properties", "Name", "leaf", ModuleNode("sub"));
    EXPECT_TRUE(e.modified && e.regenerate);
    EXPECT_EQ(e.nodeText, "leaf");
    EXPECT_EQ(e.pageCaption, "leaf");
    // The palette entry is renamed by an old/new pair, so the window can find the entry under the
    // old name.
    EXPECT_EQ(e.paletteRename, std::make_pair(std::string("sub"), std::string("leaf")));
    EXPECT_EQ(project.FindModule("sub"), nullptr);
    EXPECT_EQ(Top().instances[0].moduleName, "leaf");
    EXPECT_NE(Top().HeaderText().find("leaf"), std::string::npos);

    // Port: its net, the handlers' triggers and the user code follow; the wires folder too.
    e = Validate("Port Properties", "Name", "data", Element(0));
    EXPECT_EQ(e.nodeText, "data");
    EXPECT_EQ(e.refreshFolders, std::vector<std::string>{"Wires"});
    EXPECT_EQ(Top().inPorts[0].name, "data");
    EXPECT_EQ(Top().handlers[0].triggers.count("data"), 1u);

    // Instance and function: the whole word in the module's user code, header and source.
    e = Validate("Instance Properties", "Name", "child", Element(0));
    EXPECT_EQ(e.nodeText, "child");
    EXPECT_EQ(Top().instances[0].name, "child");
    e = Validate("Function Properties", "Name", "runner", Element(1));
    EXPECT_EQ(e.nodeText, "runner");
    EXPECT_EQ(Top().functions[0].name, "runner");
    EXPECT_EQ(Top().headerUserCode, "// top header: child runner\n");
    // The source user code holds the whole words "child" and "runner", so the instance and
    // function renames above reached both header and source.
    EXPECT_NE(Top().SourceText().find("child runner onTick"), std::string::npos);

    // Handler: shares the functions' name space.
    e = Validate("Handler Properties", "Name", "onClock", Element(0));
    EXPECT_EQ(Top().handlers[0].name, "onClock");

    // Project: whole words in every module's source user code, open or not; headers stay.
    e = Validate("Project Properties", "Name", "plant", ModuleNode("demo"));
    EXPECT_EQ(project.name, "plant");
    EXPECT_EQ(e.nodeText, "plant");
    EXPECT_TRUE(e.modified && e.showSourceInOpenEditors);
    EXPECT_EQ(Top().sourceUserCode,
              "// plant plant.h demo_x demo2 plant::y child runner onClock\n");
    EXPECT_EQ(project.FindModule("leaf")->sourceUserCode, "// leaf uses top and plant.h\n");
    EXPECT_EQ(Top().headerUserCode, "// top header: child runner\n");
}

// Each case is checked against one snapshot taken before the loop, so a refusal that changed
// anything at all fails every later comparison as well.
TEST_F(PropertyValidate, RefusalsChangeNothing) {
    struct Case {
        const char* title;
        const char* key;
        std::string text;
        TreeSelection node;
        std::string message;
    };
    // Every name refusal starts with this text, and most of them go on with a blank line and the
    // rule broken.
    const auto notValid = [](const std::string& n) { return "Not a valid name:\n\n" + n; };
    // Module and project names are refused with the store's texts, which name the rule.
    const auto notModule = [notValid](const std::string& n, const std::string& rule) {
        return notValid(n) + "\n\nA module name may not hold " + rule +
               ": it becomes the module's C++ class name and the names of its files.";
    };
    const auto notProject = [notValid](const std::string& n, const std::string& rule) {
        return notValid(n) + "\n\nA project name may not hold " + rule +
               ": it becomes the names of the project's files.";
    };
    const auto notElement = [notValid](const std::string& kind, const std::string& n,
                                       const std::string& rule) {
        return notValid(n) + "\n\n" + kind + " name may not hold " + rule +
               ": it becomes a member name of the module's class.";
    };
    // Table rows: the title picks the kind of element, and an empty TreeSelection stands for no
    // selected module. Element(9) is beyond the ports, so the validator cannot find the port.
    const Case cases[] = {
        {"Module Properties", "Name", "a-b", ModuleNode("top"), notModule("a-b", "\"-\"")},
        {"Module Properties", "Name", "a::b", ModuleNode("top"),
         notValid("a::b") +
             "\n\nA module name may not hold \"::\", which marks a module of an imported package."},
        {"Module Properties", "Name", "", ModuleNode("top"),
         notValid("") + "\n\nA module name may not be empty."},
        {"Module Properties", "Name", "demo", ModuleNode("top"),
         notValid("demo") + "\n\nA module may not have the project's name: the project header "
                            "would overwrite the module's header."},
        {"Module Properties", "Name", "dllmacro", ModuleNode("top"),
         notValid("dllmacro") +
             "\n\n\"dllmacro\" names the files a build writes beside the modules."},
        {"Module Properties", "Name", "sub", ModuleNode("top"),
         "Module with this name already exists:\n\nsub"},
        {"Module Properties", "Name", "x", ModuleNode("gone"), "Cannot find original module"},
        {"Module Properties", "Name", "x", TreeSelection{}, "Cannot find original module"},
        {"Project Properties", "Name", "a/b", ModuleNode("demo"), notProject("a/b", "\"/\"")},
        {"Project Properties", "Name", "a\"b", ModuleNode("demo"), notProject("a\"b", "\"\"\"")},
        {"Project Properties", "Name", "..", ModuleNode("demo"),
         notValid("..") + "\n\nA project name may not be \".\" or \"..\"."},
        {"Project Properties", "Name", "top", ModuleNode("demo"),
         notValid("top") + "\n\nA project may not have the name of one of its modules: the "
                           "project header would overwrite that module's header."},
        {"Project Properties", "Name", "x", TreeSelection{}, "Internal Error"},
        {"Port Properties", "Name", "out1", Element(0), "Port out1 already exists"},
        {"Port Properties", "Name", "g1", Element(0), "Port g1 already exists"},
        {"Port Properties", "Name", "a:b", Element(0), notElement("A port", "a:b", "\":\"")},
        {"Port Properties", "Name", "x", Element(9), "Cannot find selected port"},
        {"Port Properties", "Data Type", "int;", Element(0), notValid("int;")},
        {"Port Properties", "Event Type", "{E}", Element(0), notValid("{E}")},
        {"Port Properties", "Name", "x", TreeSelection{}, "Cannot find port module"},
        {"Instance Properties", "Name", "sub1 ", Element(0),
         notElement("An instance", "sub1 ", "a blank")},
        {"Instance Properties", "Template Parameters", "`", Element(0), notValid("`")},
        {"Instance Properties", "Name", "x", TreeSelection{}, "Cannot find instance module"},
        {"Wire Properties", "Name", "a.b", Element(0), notElement("A net", "a.b", "\".\"")},
        {"Wire Properties", "Signal Condition", "x;", Element(0), notValid("x;")},
        {"Wire Properties", "Name", "x", TreeSelection{}, "Cannot find wire module"},
        {"Handler Properties", "Name", "worker", Element(0), "Function worker already exists"},
        {"Function Properties", "Name", "onTick", Element(1), "Function onTick already exists"},
        {"Function Properties", "Name", "demo", Element(1),
         notValid("demo") +
             "\n\nA function may not have the project's name, the namespace of its modules."},
        {"Function Properties", "Stack Size (Bytes)", "0", Element(1), "Invalid Stack Size"},
        {"Function Properties", "Stack Size (Bytes)", "-8", Element(1), "Invalid Stack Size"},
        {"Function Properties", "Stack Size (Bytes)", "big", Element(1), "Invalid Stack Size"},
        {"Handler Properties", "Name", "x", TreeSelection{}, "Cannot find handler module"},
    };
    // A deep copy: comparing against it after each case shows whether the refused edit left the
    // project's name and every module's generated texts untouched.
    const Designer::Project before = project;
    for (const Case& c : cases) {
        EXPECT_EQ(Refusal(c.title, c.key, c.text, c.node), c.message)
            << c.title << " / " << c.key << " / " << c.text;
        // ASSERT rather than EXPECT: a changed module count would make the index loop below read
        // out of range in before.modules.
        EXPECT_EQ(project.name, before.name);
        ASSERT_EQ(project.modules.size(), before.modules.size());
        for (std::size_t m = 0; m < project.modules.size(); ++m) {
            EXPECT_EQ(project.modules[m].HeaderText(), before.modules[m].HeaderText()) << c.text;
            EXPECT_EQ(project.modules[m].SourceText(), before.modules[m].SourceText()) << c.text;
        }
    }
    // Positions beyond the instance, wire and handler lists say so in our own words.
    for (const char* title : {"Instance Properties", "Wire Properties", "Handler Properties"}) {
        // Reaching ADD_FAILURE means no exception was thrown. An out_of_range is expected, and its
        // text must give the position 40 that was asked for.
        try {
            Validate(title, "Name", "x", Element(40));
            ADD_FAILURE() << title;
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find("position 40"), std::string::npos) << e.what();
        }
    }
    // A function position outside its list does nothing at all.
    EXPECT_FALSE(Validate("Function Properties", "Name", "x", Element(0)).modified);
    EXPECT_TRUE(asked.questions.empty());
}

// A module or project name typed into the inspector and one given to the store are refused
// alike, with the same text; what the inspector lets through, the store takes too.
TEST_F(PropertyValidate, TheWindowAndTheStoreRefuseTheSameNamesAlike) {
    // The name with the NUL is built with an explicit length of 3, so the character after the NUL
    // stays in the string. The list also holds a 128-character and a 129-character name side by
    // side.
    const std::string names[] = {"a::b",     "a:b",  "a\nb", "a\"b",   std::string("a\0b", 3),
                                 "a b",      "a-b",  "",     "..",     std::string(129, 'n'),
                                 "dllmacro", "demo", "sub",  "leaf_2", std::string(128, 'n')};
    // Each name starts from this snapshot twice. A name the inspector accepts renames "top", so
    // project is reset after each inspector call.
    const Designer::Project before = project;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Designer::Project store = before;
        std::string refusal;
        try {
            // RenameModule returning false stands for a name already taken, which the inspector
            // reports with its own text. The expected refusal is built the same way here.
            if (!store.RenameModule("top", name))
                refusal = "Module with this name already exists:\n\n" + name;
        } catch (const Exception& e) {
            refusal = e.Message();
        }
        // An empty refusal on both sides means the store took the name and the inspector must let
        // it through too.
        EXPECT_EQ(Refusal("Module Properties", "Name", name, ModuleNode("top")), refusal);
        project = before;
        EXPECT_EQ(Refusal("Project Properties", "Name", name, ModuleNode("demo")),
                  Designer::ProjectNameRefusal(name, before));
        project = before;
    }
}

// Names the rules admit that cannot be C++ names are taken, with the warning a build writes.
TEST_F(PropertyValidate, RenamesToNamesThatAreNoCppNamesWarnButStand) {
    // The rows chain: each row selects the module or project by the name the row before gave it.
    // The last row of each kind goes back to a name that needs no warning, so its warning is
    // empty.
    const struct {
        const char* title;
        std::string name;
        TreeSelection node;
        std::string warning;
    } rows[] = {
        {"Module Properties", "int", ModuleNode("sub"), Designer::NotACppNameText("module", "int")},
        {"Module Properties", "1abc", ModuleNode("int"),
         Designer::NotACppNameText("module", "1abc")},
        {"Module Properties", "leaf", ModuleNode("1abc"), ""},
        {"Project Properties", "my project", ModuleNode("demo"),
         Designer::NotACppNameText("project", "my project")},
        {"Project Properties", "v-2", ModuleNode("my project"),
         Designer::NotACppNameText("project", "v-2")},
        {"Project Properties", "plant", ModuleNode("v-2"), ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rename stands despite the warning: the node text takes the new name in every row.
        const EditEffects e = Validate(row.title, "Name", row.name, row.node);
        EXPECT_EQ(e.warning, row.warning);
        EXPECT_EQ(e.nodeText, row.name);
    }
    EXPECT_NE(project.FindModule("leaf"), nullptr);
    EXPECT_EQ(project.name, "plant");
}

// The first loop checks edits that leave the value as it was, or edits on kinds such as "Text
// Properties" that the validator does not change. Each of these must report neither modified nor
// regenerate.
TEST_F(PropertyValidate, EqualValuesChangeNothingAndValuesAreStored) {
    struct Case {
        const char* title;
        const char* key;
        std::string text;
        TreeSelection node;
    };
    const Case unchanged[] = {
        {"Project Properties", "Name", "demo", ModuleNode("demo")},
        {"Module Properties", "Name", "top", ModuleNode("top")},
        {"Module Properties", "Page Height", "1", ModuleNode("top")},
        {"Module Properties", "Page Width", "x", ModuleNode("top")},
        {"Port Properties", "Name", "in2", Element(1)},
        {"Port Properties", "Data Type", "int", Element(2)},
        {"Wire Properties", "Name", "net2", Element(2)},
        {"Function Properties", "Stack Size (Bytes)", "0x0", Element(0)},
        {"Text Properties", "Name", "x", Element(0)},
        {"Designer Properties", "Name", "x", Element(0)},
    };
    for (const Case& c : unchanged) {
        const EditEffects e = Validate(c.title, c.key, c.text, c.node);
        EXPECT_FALSE(e.modified || e.regenerate) << c.title << " / " << c.key;
    }

    Validate("Port Properties", "Default Value", "a;b", Element(3));
    EXPECT_EQ(Top().gPorts[0].defaultValue, "a;b");
    Validate("Wire Properties", "Data Type", "double", Element(0));
    // Wire 0 is edited, but wire 1 takes the data type too, because both belong to net1.
    EXPECT_EQ(Top().wires[1].dataType, "double");  // every wire of the net
    Validate("Wire Properties", "Initial Value", "{0};", Element(1));
    EXPECT_EQ(Top().wires[0].initialValue, "{0};");
    Validate("Instance Properties", "Template Parameters", "int, 3", Element(0));
    EXPECT_EQ(Top().instances[0].templateArgs, "int, 3");
    Validate("Module Properties", "Template Parameters", "typename T;", ModuleNode("top"));
    EXPECT_EQ(Top().templateParameters, "typename T;");
    EXPECT_TRUE(
        Validate("Function Properties", "Stack Size (Bytes)", "$1000", Element(1)).modified);
    EXPECT_EQ(Top().functions[0].stackSize, 4096);

    // Page sizes hold to one digit from 1 to 9 and resize the diagram.
    const EditEffects e = Validate("Module Properties", "Page Width", "0", ModuleNode("top"));
    // "0" lies outside 1 to 9, so the width is kept and nothing is reported modified.
    EXPECT_FALSE(e.modified);
    EXPECT_TRUE(Validate("Module Properties", "Page Height", "3", ModuleNode("top")).resizeView);
    EXPECT_EQ(Top().pageHeight, 3);
    // The test expects text that is no digit to set the height to 1. Here the height was 3 before
    // this edit.
    Validate("Module Properties", "Page Height", "oops", ModuleNode("top"));
    EXPECT_EQ(Top().pageHeight, 1);
}

// A rename onto another net's or port's name would join two nets that no wire joins, and the
// user code of each would then name the other: refused, changing nothing. A fresh name renames
// every wire of the net and its nodes.
TEST_F(PropertyValidate, NetAndPortRenamesNeverJoinTwoNets) {
    // Each row tries to rename net1 or port in1 onto a name that is already taken, once from the
    // wire and once from the port.
    struct Row {
        const char* title;
        const char* newName;
        std::string refusal;
    };
    const std::vector<Row> rows = {
        {"Wire Properties", "net2", "Net net2 already exists"},
        {"Wire Properties", "in2", "Port in2 already exists"},
        {"Port Properties", "net2", "Net net2 already exists"},
        {"Port Properties", "in2", "Port in2 already exists"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.title) + " to " + row.newName);
        // The whole module file is compared byte for byte before and after, so no part of a
        // refused rename may stay.
        const std::string before = Designer::ModuleFileBytes(Top());
        EXPECT_EQ(Refusal(row.title, "Name", row.newName, Element(0)), row.refusal);
        EXPECT_EQ(Designer::ModuleFileBytes(Top()), before);
    }
    const EditEffects e = Validate("Wire Properties", "Name", "bus", Element(0));
    // folderNodesRename gives the old and new net names so the Wires folder can rename its nodes.
    // Wires 0 and 1 share net1, so both become "bus", while wire 2 on net2 keeps its name.
    EXPECT_EQ(e.folderNodesRename, std::make_pair(std::string("net1"), std::string("bus")));
    EXPECT_EQ(Top().wires[0].name, "bus");
    EXPECT_EQ(Top().wires[1].name, "bus");
    EXPECT_EQ(Top().wires[2].name, "net2");
}

TEST_F(PropertyValidate, RenamesOntoExistingFilesAskFirst) {
    // Empty files are enough: only their existence makes the project rename to demo2 and the
    // module rename to leaf ask first.
    folder.Write("demo2.orn", "");
    folder.Write("leaf.cpp", "");
    // With the answer No, each rename returns restoreRow and leaves the model as it was.
    asked.answer = false;
    EditEffects e = Validate("Project Properties", "Name", "demo2", ModuleNode("demo"));
    EXPECT_TRUE(e.restoreRow);
    EXPECT_FALSE(e.modified);
    EXPECT_EQ(project.name, "demo");
    e = Validate("Module Properties", "Name", "leaf", ModuleNode("sub"));
    EXPECT_TRUE(e.restoreRow);
    EXPECT_NE(project.FindModule("sub"), nullptr);
    EXPECT_EQ(
        asked.questions,
        (std::vector<std::string>{
            "Project " + folder.Path() + "/demo2.orn\nalready exists. Do you want to overwrite it?",
            "File " + folder.Path() + "/leaf.cpp\nalready exists. Do you want to overwrite it?"}));

    asked.answer = true;
    EXPECT_TRUE(Validate("Project Properties", "Name", "demo2", ModuleNode("demo")).modified);
    EXPECT_TRUE(Validate("Module Properties", "Name", "leaf", ModuleNode("sub")).modified);
    EXPECT_EQ(project.name, "demo2");
    EXPECT_NE(project.FindModule("leaf"), nullptr);
    // Four questions in all: the two refused above, and the same two asked again before these
    // renames went ahead.
    EXPECT_EQ(asked.questions.size(), 4u);
}

// Run files only matter for a test module, so "top" is made one first. A path inside the project's
// folder is stored relative to it; any other text is kept as typed, including an empty one.
TEST_F(PropertyValidate, TypedRunFilesAreStoredRelativeToTheProject) {
    Top().test = true;
    const std::string dir = folder.Path();
    struct Case {
        std::string typed;
        std::string stored;
    };
    const Case cases[] = {
        {dir + "/out/run.trace", "out/run.trace"},
        {dir + "/run.trace", "run.trace"},
        {"logs/run.trace", "logs/run.trace"},
        {"D:\\run.trace", "D:\\run.trace"},
        {"", ""},
    };
    for (const Case& c : cases) {
        Validate("Module Properties", "Trace File", c.typed, ModuleNode("top"));
        EXPECT_EQ(Top().traceFile, c.stored) << c.typed;
        Validate("Module Properties", "Log File", c.typed, ModuleNode("top"));
        EXPECT_EQ(Top().logFile, c.stored) << c.typed;
    }
    // Nothing changed, but unsaved changes elsewhere still regenerate.
    EXPECT_FALSE(Validate("Module Properties", "Log File", "", ModuleNode("top")).regenerate);
    const EditEffects e = ValidateProperty(
        project, {"Module Properties", "Log File", "", ModuleNode("top"), true}, asked.Fn());
    EXPECT_TRUE(e.regenerate && !e.modified);
}

}  // namespace
}  // namespace QN::ui
