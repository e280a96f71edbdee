#include "designer/ui/editor/edit_history.h"

#include "designer/project/orn_project.h"

#include <utility>

namespace QN::Editor {

EditHistory::EditHistory(std::size_t byteLimit) : byteLimit_(byteLimit) {}

EditHistory::UserCode EditHistory::CodeOf(const ModuleImage& image) {
    return {image.headerUserCode, image.sourceUserCode};
}

std::size_t EditHistory::EntryBytes(const Entry& entry) {
    const std::size_t left = entry.left ? entry.left->header.size() + entry.left->source.size() : 0;
    return entry.step.change.size() + entry.step.image.Bytes() + left;
}

void EditHistory::Push(std::deque<Entry>& stack, HistoryStep step, const ModuleImage& left) {
    Entry entry{std::move(step), nextSerial_++, std::nullopt};
    const ModuleImage& image = entry.step.image;
    if (left.headerUserCode != image.headerUserCode || left.sourceUserCode != image.sourceUserCode)
        entry.left = CodeOf(left);
    bytes_ += EntryBytes(entry);
    stack.push_back(std::move(entry));
}

EditHistory::Entry EditHistory::Take(std::deque<Entry>& stack, bool newest) {
    Entry& found = newest ? stack.back() : stack.front();
    Entry entry = std::move(found);
    bytes_ -= EntryBytes(entry);
    if (newest) stack.pop_back();
    else stack.pop_front();
    return entry;
}

void EditHistory::Commit(const std::string& module, std::string change, ModuleImage before,
                         const ModuleImage& after) {
    Stacks& stacks = modules_[module];
    while (!stacks.redo.empty()) Take(stacks.redo, true);
    Push(stacks.undo, {std::move(change), std::move(before)}, after);
    if (stacks.undo.size() > kMaxSteps) Take(stacks.undo, false);
    Trim(&stacks.undo.back());
}

std::optional<HistoryStep> EditHistory::Undo(const std::string& module, ModuleImage current) {
    return Move(module, std::move(current), true);
}

std::optional<HistoryStep> EditHistory::Redo(const std::string& module, ModuleImage current) {
    return Move(module, std::move(current), false);
}

// The step leaves one stack and the current image takes its place on the other, under the same
// change's name; so undo and redo together never hold more than kMaxSteps steps.
std::optional<HistoryStep> EditHistory::Move(const std::string& module, ModuleImage current,
                                             bool undo) {
    const auto found = modules_.find(module);
    if (found == modules_.end()) return std::nullopt;
    std::deque<Entry>& from = undo ? found->second.undo : found->second.redo;
    std::deque<Entry>& to = undo ? found->second.redo : found->second.undo;
    if (from.empty()) return std::nullopt;
    Entry entry = Take(from, true);
    HistoryStep& step = entry.step;
    const UserCode left = entry.left ? *entry.left : CodeOf(step.image);
    if (current.headerUserCode != left.header) step.image.headerUserCode = current.headerUserCode;
    if (current.sourceUserCode != left.source) step.image.sourceUserCode = current.sourceUserCode;
    Push(to, {step.change, std::move(current)}, step.image);
    Trim(&to.back());
    return std::move(step);
}

// Undo steps go before redo steps: a redo step is a state the user just left, an undo step one
// left before it. Within each kind the step stored first goes first, whatever its module.
void EditHistory::Trim(const Entry* keep) {
    while (bytes_ > byteLimit_) {
        std::deque<Entry>* oldest = nullptr;
        for (const bool undoSteps : {true, false}) {
            for (auto& [name, stacks] : modules_) {
                std::deque<Entry>& stack = undoSteps ? stacks.undo : stacks.redo;
                if (stack.empty() || &stack.front() == keep) continue;
                if (oldest == nullptr || stack.front().serial < oldest->front().serial)
                    oldest = &stack;
            }
            if (oldest != nullptr) break;
        }
        if (oldest == nullptr) return;
        Take(*oldest, false);
    }
}

const EditHistory::Stacks* EditHistory::Find(const std::string& module) const {
    const auto found = modules_.find(module);
    return found == modules_.end() ? nullptr : &found->second;
}

const std::string* EditHistory::UndoChange(const std::string& module) const {
    const Stacks* stacks = Find(module);
    return stacks == nullptr || stacks->undo.empty() ? nullptr : &stacks->undo.back().step.change;
}

const std::string* EditHistory::RedoChange(const std::string& module) const {
    const Stacks* stacks = Find(module);
    return stacks == nullptr || stacks->redo.empty() ? nullptr : &stacks->redo.back().step.change;
}

std::size_t EditHistory::UndoCount(const std::string& module) const {
    const Stacks* stacks = Find(module);
    return stacks == nullptr ? 0 : stacks->undo.size();
}

std::size_t EditHistory::RedoCount(const std::string& module) const {
    const Stacks* stacks = Find(module);
    return stacks == nullptr ? 0 : stacks->redo.size();
}

void EditHistory::RenameModule(const std::string& oldName, const std::string& newName) {
    if (oldName == newName) return;
    RemoveModule(newName);
    if (auto node = modules_.extract(oldName)) {
        node.key() = newName;
        modules_.insert(std::move(node));
    }
    RewriteImages(
        [&](Designer::Module& module) { Designer::FollowModuleRename(module, oldName, newName); });
}

void EditHistory::RemoveModule(const std::string& name) {
    const auto found = modules_.find(name);
    if (found == modules_.end()) return;
    while (!found->second.undo.empty()) Take(found->second.undo, true);
    while (!found->second.redo.empty()) Take(found->second.redo, true);
    modules_.erase(found);
}

void EditHistory::Clear() {
    modules_.clear();
    bytes_ = 0;
}

// A module is rebuilt from each image, changed, and imaged again; the rewrite may make images
// larger, and the limit holds again afterwards.
void EditHistory::RewriteImages(const std::function<void(Designer::Module&)>& change) {
    for (auto& [name, stacks] : modules_) {
        for (std::deque<Entry>* stack : {&stacks.undo, &stacks.redo}) {
            for (Entry& entry : *stack) {
                Designer::Module module = ModuleFromImage(entry.step.image);
                bytes_ -= EntryBytes(entry);
                if (entry.left) {
                    Designer::Module left = module;
                    left.headerUserCode = entry.left->header;
                    left.sourceUserCode = entry.left->source;
                    change(left);
                    entry.left = UserCode{left.headerUserCode, left.sourceUserCode};
                }
                change(module);
                entry.step.image = CaptureModule(module);
                bytes_ += EntryBytes(entry);
            }
        }
    }
    Trim(nullptr);
}

}  // namespace QN::Editor
