#include "designer/project/orn_project.h"

#include <algorithm>

#include "designer/model/module_lookup.h"
#include "designer/project/instance_references.h"
#include "designer/project/name_rules.h"
#include "platform/exception.h"
#include "util/identity.h"

namespace QN::Designer {

namespace {

// The accessors report a bad index the way their callers expect it: the method's name, thrown
// as a plain text.
void CheckIndex(unsigned index, const char* method) {
    if (index >= ConfigurationCount) throw method;
}

}  // namespace

bool IsPackageModule(const std::string& name) { return name.find("::") != std::string::npos; }

Project::Project() : uuid(util::NewUuid()) {}

void Project::SetPath(const std::string& file) {
    std::string n = NameFromPath(file);
    std::string d = DirectoryFromPath(file);
    name = std::move(n);
    directory = std::move(d);
}

bool Project::InStoredFolder() const {
    if (!storedIn) return false;
    const std::optional<platform::FileIdentity> now = platform::IdentityOf(directory);
    if (storedFolder && now) return *storedFolder == *now;
    // Only a folder that cannot be looked at is known by its spelling alone.
    return *storedIn == directory || util::SameFolder(*storedIn, directory);
}

std::string Project::GetFileName() const { return directory + name + ".orn"; }

Module& Project::AddModule(const std::string& n) {
    if (Module* existing = FindModule(n)) return *existing;
    if (std::string refusal = ModuleNameRefusal(n, *this); !refusal.empty())
        throw Exception(refusal);
    const std::string moduleName = n;  // n may live inside a module that the vector moves
    modules.emplace_back(moduleName);
    // Its instances' symbol is derived as every settle derives it, and as an open of its file
    // would: a symbol with no pins.
    modules.back().UpdateSymbolSize();
    return modules.back();
}

bool Project::ListsUnreadModule(const std::string& n) const {
    return std::any_of(unreadModules.begin(), unreadModules.end(),
                       [&n](const UnreadModule& u) { return u.name == n; });
}

bool Project::RemoveUnreadModule(const std::string& n) {
    const auto it = std::find_if(unreadModules.begin(), unreadModules.end(),
                                 [&n](const UnreadModule& u) { return u.name == n; });
    if (it == unreadModules.end()) return false;
    const std::string before = it->after;
    unreadModules.erase(it);
    // An unread module listed right after it keeps its place: it now follows the one before.
    for (UnreadModule& u : unreadModules)
        if (u.after == n) u.after = before;
    return true;
}

Module* Project::FindModule(const std::string& n) {
    for (Module& m : modules)
        if (m.name == n) return &m;
    return nullptr;
}

const Module* Project::FindModule(const std::string& n) const {
    return const_cast<Project*>(this)->FindModule(n);
}

std::vector<Module>& Project::GetModules() { return modules; }

void FollowModuleRename(Module& m, const std::string& oldName, const std::string& newName) {
    if (m.name == oldName) {
        m.name = newName;
    } else {
        for (Instance& i : m.instances)
            if (i.moduleName == oldName) i.moduleName = newName;
    }
    m.ReplaceInUserCode(oldName, newName);
}

bool Project::RenameModule(std::string oldName, std::string newName) {
    if (oldName == newName) return true;
    if (std::string refusal = ModuleNameRefusal(newName, *this); !refusal.empty())
        throw Exception(refusal);
    if (FindModule(newName) != nullptr) return false;
    // Instances of newName that were unresolved until now would resolve to this module.
    if (std::string refusal = RenameLoopRefusal(*this, oldName, newName); !refusal.empty())
        throw Exception(refusal);
    for (Module& m : modules) FollowModuleRename(m, oldName, newName);
    // An unread module stays listed after the module it followed, under its new name.
    for (UnreadModule& u : unreadModules)
        if (u.after == oldName) u.after = newName;
    return true;
}

void Project::RemoveModule(const std::string& n) {
    const auto it =
        std::find_if(modules.begin(), modules.end(), [&n](const Module& m) { return m.name == n; });
    if (it != modules.end()) modules.erase(it);
}

bool Project::SwapModules(unsigned i, unsigned j, bool ownOnly) {
    const std::size_t n = modules.size();
    if (i >= n || j >= n || i == j) return false;
    if (ownOnly) {
        // The position of the (k+1)-th own module, or n when there are not that many.
        auto ownPosition = [this, n](unsigned k) {
            for (std::size_t p = 0; p < n; ++p)
                if (!IsPackageModule(modules[p].name) && k-- == 0) return p;
            return n;
        };
        const std::size_t a = ownPosition(i);
        const std::size_t b = ownPosition(j);
        if (a == n || b == n) return false;
        modules[a].Swap(modules[b]);
        return true;
    }
    modules[i].Swap(modules[j]);
    return true;
}

void Project::RemovePackageModules() {
    std::erase_if(modules, [](const Module& m) { return IsPackageModule(m.name); });
    packages.clear();
}

const std::string& Project::GetIncludeDirectory(unsigned index) const {
    CheckIndex(index, "GetIncludeDirectory");
    return includeDirectories[index];
}

void Project::SetIncludeDirectory(unsigned index, const std::string& value) {
    CheckIndex(index, "SetIncludeDirectory");
    includeDirectories[index] = value;
}

const std::string& Project::GetLinkDirectory(unsigned index) const {
    CheckIndex(index, "GetLinkDirectory");
    return linkDirectories[index];
}

void Project::SetLinkDirectory(unsigned index, const std::string& value) {
    CheckIndex(index, "SetLinkDirectory");
    linkDirectories[index] = value;
}

const std::string& Project::GetDependency(unsigned index) const {
    CheckIndex(index, "GetDependency");
    return dependencies[index];
}

void Project::SetDependency(unsigned index, const std::string& value) {
    CheckIndex(index, "SetDependency");
    dependencies[index] = value;
}

const std::string& Project::GetDefines(unsigned index) const {
    CheckIndex(index, "GetDefines");
    return defines[index];
}

void Project::SetDefines(unsigned index, const std::string& value) {
    CheckIndex(index, "SetDefines");
    defines[index] = value;
}

Project& GetProject() {
    static Project project;
    return project;
}

Module* FindProjectModule(const std::string& name) { return GetProject().FindModule(name); }

}  // namespace QN::Designer
