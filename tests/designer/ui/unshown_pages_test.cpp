// A module page that the user never looked at has no editor widgets yet: whatever the window does
// with modules must still hold for it as for a page that was shown. Each case opens a saved
// project of three modules (A, B and C, each with user code in its header and source), shows
// only A's page, runs one operation through the window, and checks A (shown) and B (never shown)
// alike.
#include "property_window_fixture.h"
#include "user_input.h"

#include "designer/project/orn_project.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/memo_form.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/forms/outside_tools.h"
#include "designer/ui/forms/print_dialog.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/widgets/module_page_control.h"
#include "designer/ui/widgets/tab_sheet.h"
#include "util/process.h"
#include "util/registry.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

namespace QN::testing {
namespace {

using Designer::GetProject;
namespace fs = std::filesystem;

std::string HeaderCode(const std::string& module) { return "// kept in " + module + " beside C"; }
std::string SourceCode(const std::string& module) { return "// source of " + module; }

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class UnshownPage;

struct Operation {
    const char* name;
    std::function<void(UnshownPage&)> run;
    // Checked for A and for B.
    std::function<void(UnshownPage&, const std::string& module)> check;
};

class UnshownPage : public PropertyWindowTest, public ::testing::WithParamInterface<Operation> {
public:
    // What the operations below drive the window with.
    using PropertyWindowTest::EnterRow;
    using PropertyWindowTest::scripted;
    using PropertyWindowTest::Select;
    using PropertyWindowTest::TypeAndEnter;
    using UiTest::dialogs;
    using UiTest::folder;
    using UiTest::printers;
    using UiTest::SetSetting;

    TMainForm& Form() { return *form; }
    std::string printed;  // the text of the PDF file printed

    std::string File(const std::string& relative) { return folder / ("p/" + relative); }

    // The module's page, shown, as the user sees it; its header editor's text.
    std::string ShownHeader(const std::string& module) {
        Select({module});
        TModuleForm* editor = form->Pages().ActiveModuleForm();
        EXPECT_NE(editor, nullptr);
        EXPECT_EQ(editor->CurrentModule(), GetProject().FindModule(module));
        return editor ? editor->HeaderEdit->toPlainText().toStdString() : "";
    }

    // The files the save writes again, removed, and the project marked changed.
    void RemoveGeneratedFiles() {
        for (const char* module : {"A", "B"})
            for (const char* extension : {".h", ".cpp"})
                fs::remove(File(module + std::string(extension)));
        form->SetModified(true);
    }

protected:
    void SetUp() override {
        Designer::Project project;
        project.SetPath(File("three.orn"));
        fs::create_directories(folder / "p");
        for (const char* name : {"A", "B", "C"}) {
            Designer::Module& m = project.AddModule(name);
            m.headerUserCode = "\n\t" + HeaderCode(name) + "\n";
            m.sourceUserCode = "\n" + SourceCode(name) + "\n";
        }
        GetProject() = project;
        GetProject().Save();
        GetProject() = Designer::Project();

        form = &Start();
        form->Project().OpenProject(File("three.orn"));
        Select({"A"});
        Settle();
        ASSERT_NE(form->Pages().FindModulePage("B"), -1);
        ASSERT_TRUE(Page("A").PartsBuilt());
        // What every case is about: B's page holds no editor widgets.
        ASSERT_FALSE(Page("B").PartsBuilt());
        ASSERT_EQ(Page("B").HeaderEdit, nullptr);
    }

    TModuleForm& Page(const std::string& module) {
        return *form->Pages().ModulePages->Page(form->Pages().FindModulePage(module))->Tag;
    }
};

TEST_P(UnshownPage, WorksLikeAShownOne) {
    GetParam().run(*this);
    for (const std::string module : {"A", "B"}) {
        SCOPED_TRACE(module);
        GetParam().check(*this, module);
    }
}

// --- the operations ---------------------------------------------------------------------------

void Save(UnshownPage& t) {
    t.RemoveGeneratedFiles();
    t.Form().Project().SaveProjectBtnClick(nullptr);
    EXPECT_FALSE(t.Form().IsModified());
}

void CheckFilesHoldUserCode(UnshownPage& t, const std::string& module) {
    EXPECT_TRUE(Holds(t.folder.Read("p/" + module + ".h"), HeaderCode(module)));
    EXPECT_TRUE(Holds(t.folder.Read("p/" + module + ".cpp"), SourceCode(module)));
}

// Every module's diagram, header and source into a PDF file; its text as a reader extracts it.
void Print(UnshownPage& t) {
    t.printers->names.clear();  // the PDF-file entry
    const std::string pdf = t.folder / "all.pdf";
    t.dialogs->saveFiles.push_back(pdf);
    t.scripted->onModal = [](QDialog& dialog) {
        if (&dialog != PrintForm) return int(QDialog::Rejected);
        PrintForm->FormShow(PrintForm);
        PrintForm->SetModuleGroupIndex(1);  // all modules
        PrintForm->HeaderBox->setChecked(true);
        PrintForm->CppBox->setChecked(true);
        return int(QDialog::Accepted);
    };
    t.Form().Tools().PrintBtnClick(nullptr);
    t.scripted->onModal = nullptr;
    const util::ChildRun run = util::RunToEnd({"pdftotext", pdf, "-"}, ".", nullptr, std::nullopt);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    t.printed = run.output;
}

void CheckPrinted(UnshownPage& t, const std::string& module) {
    EXPECT_TRUE(Holds(t.printed, HeaderCode(module))) << t.printed;
    EXPECT_TRUE(Holds(t.printed, SourceCode(module))) << t.printed;
}

void Rename(UnshownPage& t) {
    t.Select({"C"});
    t.EnterRow("Name");
    t.TypeAndEnter("D");
    ASSERT_NE(GetProject().FindModule("D"), nullptr);
}

void CheckFollowsRename(UnshownPage& t, const std::string& module) {
    const std::string renamed = "// kept in " + module + " beside D";
    EXPECT_TRUE(Holds(GetProject().FindModule(module)->headerUserCode, renamed));
    EXPECT_TRUE(Holds(t.ShownHeader(module), renamed));
}

void Delete(UnshownPage& t) {
    t.Select({"C"});
    t.dialogs->answers.push_back(ui::Answer::Yes);
    t.Form().Modules().DeleteBtnClick(nullptr);
    EXPECT_EQ(GetProject().FindModule("C"), nullptr);
    EXPECT_EQ(t.Form().Pages().FindModulePage("C"), -1);
}

void CheckPageKeepsUserCode(UnshownPage& t, const std::string& module) {
    EXPECT_TRUE(Holds(t.ShownHeader(module), HeaderCode(module)));
    EXPECT_TRUE(Holds(GetProject().FindModule(module)->sourceUserCode, SourceCode(module)));
}

// Our msbuild's stand-in shows the user code in the headers it was given to build.
void Build(UnshownPage& t) {
    const std::string msbuild = t.folder.Write("tools/msbuild", "#!/bin/sh\ncat A.h B.h\n");
    chmod(msbuild.c_str(), 0755);
    for (const char* version : {"2.0", "3.5", "4.0"})
        EXPECT_TRUE(util::WriteRegistryValue(
            std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSBuild\\ToolsVersions\\") +
                version + "\\MSBuildToolsPath",
            fs::path(msbuild).parent_path(), true));
    t.RemoveGeneratedFiles();
    t.dialogs->modalResults = {QDialog::Accepted, QDialog::Accepted};
    t.Form().Tools().BuildBtnClick(nullptr);
}

void CheckBuildSawUserCode(UnshownPage&, const std::string& module) {
    const std::vector<std::string> lines = MemoForm->Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return Holds(line, HeaderCode(module));
    })) << ::testing::PrintToString(lines);
}

void Export(UnshownPage& t) {
    fs::create_directories(t.folder / "pkgs");
    t.SetSetting("PackageDir", t.folder / "pkgs");
    t.dialogs->modalResults = {QDialog::Accepted, QDialog::Accepted};
    t.Form().Tools().ExportBtnClick(nullptr);
}

void CheckExported(UnshownPage& t, const std::string& module) {
    EXPECT_TRUE(Holds(t.folder.Read("pkgs/three/" + module + ".h"), HeaderCode(module)));
}

// A and B edited by another program while the designer was in the background.
void ReloadEditedOutside(UnshownPage& t) {
    for (const std::string module : {"A", "B"}) {
        std::string header = t.folder.Read("p/" + module + ".h");
        const std::string code = HeaderCode(module);
        header.replace(header.find(code), code.size(), "// changed outside " + module);
        t.folder.Write("p/" + module + ".h", header);
        fs::last_write_time(t.File(module + ".h"),
                            fs::last_write_time(t.File("C.h")) + std::chrono::seconds(5));
    }
    t.Form().ApplicationEvents1Activate(nullptr);
    EXPECT_EQ(t.dialogs->Of("message"), std::vector<std::string>{"Modules were updated"});
}

void CheckTookEditOutside(UnshownPage& t, const std::string& module) {
    const std::string changed = "// changed outside " + module;
    EXPECT_TRUE(Holds(GetProject().FindModule(module)->headerUserCode, changed));
    EXPECT_TRUE(Holds(t.ShownHeader(module), changed));
}

const Operation kOperations[] = {
    {"Saved", Save, CheckFilesHoldUserCode},
    {"Printed", Print, CheckPrinted},
    {"Renamed", Rename, CheckFollowsRename},
    {"Deleted", Delete, CheckPageKeepsUserCode},
    {"Built", Build, CheckBuildSawUserCode},
    {"Exported", Export, CheckExported},
    {"ReloadedAfterAnEditOutside", ReloadEditedOutside, CheckTookEditOutside},
};

INSTANTIATE_TEST_SUITE_P(Operations, UnshownPage, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<Operation>& operation) {
                             return std::string(operation.param.name);
                         });

}  // namespace
}  // namespace QN::testing
