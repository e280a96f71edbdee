/*
 * Keeps the test host's copies of module pages in step with the project singleton: each refresh
 * reads a module's current header or source into pages, keyed by module name. Refreshes of open
 * pages skip modules with no page, and a rename moves the stored texts to the new key.
 */
#include "model_fuzz_host.h"

#include <algorithm>

#include "designer/project/orn_project.h"

namespace QN::Editor::fuzz {

Designer::Module* Host::CurrentModule() { return Designer::GetProject().FindModule(moduleName); }

void Host::ShowCode(const std::string& module) {
    const Designer::Module* m = Designer::GetProject().FindModule(module);
    if (m == nullptr) return;
    pages[module] = {m->HeaderText(), m->SourceText()};
}

void Host::ShowCodeOfOpen(const std::vector<std::string>& modules) {
    for (const std::string& module : modules)
        if (pages.count(module) != 0) ShowCode(module);
}

void Host::ShowSourceOfOpen() {
    // A page whose module the project no longer finds keeps its old texts.
    for (auto& [module, texts] : pages)
        if (const Designer::Module* m = Designer::GetProject().FindModule(module))
            texts.source = m->SourceText();
}

void Host::RenamePage(const std::string& from, const std::string& to) {
    auto page = pages.extract(from);
    if (page.empty()) return;
    page.key() = to;
    // Any page already stored under the new name is overwritten by the moved texts.
    pages.insert_or_assign(to, std::move(page.mapped()));
}

}  // namespace QN::Editor::fuzz
