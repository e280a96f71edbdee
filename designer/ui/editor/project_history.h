#pragma once

// The open project's edit history as the window's parts share it: the one history the Edit
// commands keep, and the scope through which changes made outside the module editors (the
// property page, the project tree) reach it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "designer/ui/editor/edit_history.h"
#include "designer/ui/editor/interface_follow.h"
#include "designer/ui/editor/project_commit.h"

namespace QN::Editor {

// The project's edit history; null while no window keeps one.
EditHistory* TheEditHistory();
// The keeper registers its history and, when it goes, null.
void SetTheEditHistory(EditHistory* history);

// Where the window tells that a change stands but its step could not be kept, so that Undo will
// not take it back: the text names the change and the reason. Null while no window listens.
using LostStepReport = std::function<void(const std::string& text)>;
void SetLostStepReport(LostStepReport report);

// A change of the project's modules made outside the module editors: what it changed among the
// modules it reaches is committed to the edit history when the scope ends, by an exception too.
// Renames and removals of modules carry their histories along. Then, with or without a history,
// the modules holding instances of a reached module whose interface changed follow it.
class ModulesChangeScope {
public:
    explicit ModulesChangeScope(std::string change,
                                const ModulesReach& reach = ModulesReach::All());
    ~ModulesChangeScope();
    ModulesChangeScope(const ModulesChangeScope&) = delete;
    ModulesChangeScope& operator=(const ModulesChangeScope&) = delete;

private:
    struct Watched {
        std::size_t at;  // the module's place in the project's list, which a rename keeps
        std::string name;
        InterfaceWatch interface;
    };
    Designer::Module* Now(const Watched& w) const;
    void FollowInterfaces() const;

    std::string change_;
    std::optional<ProjectCommit> commit_;
    std::vector<Watched> watched_;
    std::size_t count_ = 0;
};

}  // namespace QN::Editor
