// ui_monkey: a seeded random exploration of the designer's window. From a seed it takes a fixed
// number of user actions through real input events, offscreen; a crash, a sanitizer's report or
// a hang prints the seed, the actions and the command that replays them.
//
//   ui_monkey [--seed N] [--actions N] [--echo]   one run
//   ui_monkey --seeds FIRST-LAST [--actions N]      one run per seed, each in a fresh window
//   ui_monkey --regressions                         the runs that once found a fault
//
// It never touches the user's settings or home: everything lives in a fresh folder below the
// working folder, removed after a run without fault.

#include "journal.h"
#include "modal_answerer.h"
#include "monkey.h"
#include "monkey_services.h"

#include "designer/model/orn_designer_common.h"
#include "designer/project/orn_project.h"
#include "designer/ui/app/designer_application.h"
#include "designer/ui/forms/main_form.h"
#include "util/registry.h"

#include <QApplication>
#include <QTest>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using QN::monkey::Journal;

struct Run {
    std::uint32_t seed;
    int actions;
    const char* found;  // what the run once found, fixed since
};

// Each row a run that once found a fault in the window; they must stay quiet.
const std::vector<Run> kRegressions = {
    {1, 138, "a refused property value left with Return: the box's OK reached a deleted editor"},
    {109, 12, "a pick in the Compiler list raised a box that deleted the list under its key"},
    {120, 12, "a pick in the Compiler list raised a box that deleted the list under its key"},
};

struct Options {
    std::uint32_t firstSeed = 1;
    std::uint32_t lastSeed = 1;
    int actions = 1000;
    bool echo = false;
    bool regressions = false;
};

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--echo") options.echo = true;
        else if (arg == "--regressions") options.regressions = true;
        else if (arg == "--seed" && hasValue)
            options.firstSeed = options.lastSeed =
                static_cast<std::uint32_t>(std::stoul(argv[++i]));
        else if (arg == "--seeds" && hasValue) {
            const std::string range = argv[++i];
            const auto dash = range.find('-');
            if (dash == std::string::npos) return false;
            options.firstSeed = static_cast<std::uint32_t>(std::stoul(range.substr(0, dash)));
            options.lastSeed = static_cast<std::uint32_t>(std::stoul(range.substr(dash + 1)));
        } else if (arg == "--actions" && hasValue) options.actions = std::stoi(argv[++i]);
        else return false;
    }
    return options.actions >= 0 && options.firstSeed <= options.lastSeed;
}

// A fresh folder for everything the program might write, and the environment pointed into it.
std::string PrepareHome() {
    std::string pattern = (fs::current_path() / "monkey-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
    const fs::path root = pattern;
    for (const char* sub : {"home", "settings", "config", "runtime", "work/a", "work/b"})
        fs::create_directories(root / sub);
    ::chmod((root / "runtime").c_str(), 0700);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("ORN_SETTINGS_DIR", (root / "settings").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::ofstream(root / "work/garbage.orn") << "not a project";
    std::ofstream(root / "work/garbage.ornmod") << "not a module";
    return root.string();
}

// One run of a seed: a fresh project and window, the actions, then the window closed as a user
// closes it (its box answered too).
void RunSeed(const std::string& root, std::uint32_t seed, int actions, bool echo) {
    const std::string work = root + "/work";
    std::mt19937 random(seed);
    std::mt19937 answers(seed ^ 0x9e3779b9u);
    Journal journal(seed);
    journal.SetEcho(echo);
    int index = 0;
    auto begin = [&](const std::string& text) { journal.BeginAction(index, text); };
    auto note = [&](const std::string& text) { journal.Note(text); };

    if (!QN::util::WriteRegistryValue(QN::Designer::GetSettingsKey() + "DefaultDir", work, true))
        std::cerr << QN::util::RegistryWriteFailureText(QN::Designer::GetSettingsKey() +
                                                        "DefaultDir")
                  << "\n";
    QN::monkey::MonkeyServices services(work, answers, note);
    QN::monkey::ModalAnswerer answerer(answers, note);
    QN::Designer::GetProject() = QN::Designer::Project();
    QN::ui::CreateForms({"ORNDesigner"});
    MainForm->show();
    MainForm->resize(1280, 800);
    (void)QTest::qWaitForWindowExposed(MainForm);

    QN::monkey::Monkey monkey(random, begin, note);
    for (index = 1; index <= actions; ++index) monkey.Act();

    index = actions + 1;
    begin("close the window");
    MainForm->close();
    QApplication::processEvents();
    QN::ui::DestroyForms();
    QN::Designer::GetProject() = QN::Designer::Project();
    std::cout << "monkey: seed " << seed << ": " << actions << " actions, no fault" << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::cerr << "usage: ui_monkey [--seed N | --seeds FIRST-LAST | --regressions] "
                     "[--actions N] [--echo]\n";
        return 2;
    }
    const std::string root = PrepareHome();
    std::cout << "monkey: working in " << root << std::endl;
    {
        DesignerApplication app(argc, argv);
        if (options.regressions) {
            for (const Run& run : kRegressions) {
                std::cout << "monkey: seed " << run.seed << " once found: " << run.found
                          << std::endl;
                RunSeed(root, run.seed, run.actions, options.echo);
            }
        } else {
            for (std::uint32_t seed = options.firstSeed;; ++seed) {
                RunSeed(root, seed, options.actions, options.echo);
                if (seed == options.lastSeed) break;
            }
        }
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
