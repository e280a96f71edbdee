/*
 * Before an undo or redo of a module, reads the image that step would restore and gathers the
 * modules its instances show. It asks the project whether holding each of those would make the
 * module hold itself, and turns the first refusal into the message.
 */
#include "designer/ui/editor/reverse_refusal.h"

#include <set>

#include "designer/project/instance_references.h"
#include "designer/project/orn_project.h"
#include "designer/ui/editor/module_image.h"

namespace QN::Editor {

std::string ReverseLoopRefusal(const EditHistory& history, const Designer::Module& module,
                               bool undo) {
    const ModuleImage* image = history.NextImage(module.name, undo);
    const std::string* change =
        undo ? history.UndoChange(module.name) : history.RedoChange(module.name);
    // With no step in that direction, or no change name, there is nothing to refuse.
    if (image == nullptr || change == nullptr) return "";
    // The module's own instances now do not count: the step replaces them.
    std::set<std::string> held;
    // An image that does not read whole throws from ModuleFromImage, and the exception reaches the
    // caller.
    for (const Designer::Instance& instance : ModuleFromImage(*image).instances)
        held.insert(instance.moduleName);
    for (const std::string& name : held)
        if (std::string loop =
                Designer::InstanceLoopRefusal(Designer::GetProject(), module.name, name);
            !loop.empty())
            return std::string(undo ? "Cannot undo " : "Cannot redo ") + *change + ". " + loop;
    return "";
}

}  // namespace QN::Editor
