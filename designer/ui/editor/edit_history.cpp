#include "designer/ui/editor/edit_history.h"

#include "designer/project/orn_project.h"

#include <utility>

namespace QN::Editor {

namespace {

std::size_t SharedFront(const std::string& a, const std::string& b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n;
}

// The length of the shared back of a and b that leaves at least front characters of each before it.
std::size_t SharedBack(const std::string& a, const std::string& b, std::size_t front) {
    std::size_t n = 0;
    while (n + front < a.size() && n + front < b.size() &&
           a[a.size() - 1 - n] == b[b.size() - 1 - n])
        ++n;
    return n;
}

}  // namespace

// The typing is one stretch of left replaced (now differs from left only between their shared
// front and back). When that stretch lies wholly in a part that the step's own change left as
// it was (before or after everything the change altered), the restored code is target with the
// same stretch typed into it: the change's own text is reversed byte for byte and the typed text
// stays as typed. Otherwise the two overlap, and the code stays as it is now: no text the step
// did not write is ever rewritten.
std::string CarryTyping(const std::string& target, const std::string& left,
                        const std::string& now) {
    if (now == left) return target;
    if (target == left) return now;
    const std::size_t front = SharedFront(left, now);
    const std::size_t back = SharedBack(left, now, front);
    const std::size_t kept = SharedFront(left, target);
    const std::size_t keptBack = SharedBack(left, target, kept);
    if (left.size() - back <= kept)
        return now.substr(0, now.size() - back) + target.substr(left.size() - back);
    if (front >= left.size() - keptBack)
        return target.substr(0, target.size() - (left.size() - front)) + now.substr(front);
    return now;
}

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

void EditHistory::DropOldest(Stacks& stacks, bool undoStep) {
    Take(undoStep ? stacks.undo : stacks.redo, false);
    if (!stacks.saved) return;
    if (undoStep) {
        if (*stacks.saved == 0) stacks.saved.reset();
        else --*stacks.saved;
    } else if (*stacks.saved > stacks.undo.size() + stacks.redo.size()) {
        stacks.saved.reset();
    }
}

void EditHistory::Changed() const {
    if (changed_) changed_();
}

void EditHistory::Commit(const std::string& module, std::string change, ModuleImage before,
                         const ModuleImage& after) {
    Stacks& stacks = modules_[module];
    while (!stacks.redo.empty()) Take(stacks.redo, true);
    // The saved state lay ahead among the redo steps just dropped.
    if (stacks.saved && *stacks.saved > stacks.undo.size()) stacks.saved.reset();
    Push(stacks.undo, {std::move(change), std::move(before)}, after);
    if (stacks.undo.size() > kMaxSteps) DropOldest(stacks, true);
    Trim(&stacks.undo.back());
    Changed();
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
    step.image.headerUserCode =
        CarryTyping(step.image.headerUserCode, left.header, current.headerUserCode);
    step.image.sourceUserCode =
        CarryTyping(step.image.sourceUserCode, left.source, current.sourceUserCode);
    Push(to, {step.change, std::move(current)}, step.image);
    Trim(&to.back());
    Changed();
    return std::move(step);
}

// Undo steps go before redo steps: a redo step is a state the user just left, an undo step one
// left before it. Within each kind the step stored first goes first, whatever its module.
void EditHistory::Trim(const Entry* keep) {
    while (bytes_ > byteLimit_) {
        Stacks* oldest = nullptr;
        bool undoStep = true;
        for (const bool undoSteps : {true, false}) {
            for (auto& [name, stacks] : modules_) {
                const std::deque<Entry>& stack = undoSteps ? stacks.undo : stacks.redo;
                if (stack.empty() || &stack.front() == keep) continue;
                const std::deque<Entry>* best = oldest == nullptr ? nullptr
                                                : undoSteps       ? &oldest->undo
                                                                  : &oldest->redo;
                if (best == nullptr || stack.front().serial < best->front().serial)
                    oldest = &stacks;
            }
            if (oldest != nullptr) {
                undoStep = undoSteps;
                break;
            }
        }
        if (oldest == nullptr) return;
        DropOldest(*oldest, undoStep);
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

const ModuleImage* EditHistory::NextImage(const std::string& module, bool undo) const {
    const Stacks* stacks = Find(module);
    if (stacks == nullptr) return nullptr;
    const std::deque<Entry>& stack = undo ? stacks->undo : stacks->redo;
    return stack.empty() ? nullptr : &stack.back().step.image;
}

void EditHistory::MarkSaved() {
    changedOutside_ = false;
    for (auto& [name, stacks] : modules_) stacks.saved = stacks.undo.size();
    Changed();
}

void EditHistory::MarkChangedOutside() {
    changedOutside_ = true;
    Changed();
}

bool EditHistory::AtSavedPoint() const {
    if (changedOutside_) return false;
    for (const auto& [name, stacks] : modules_)
        if (stacks.saved != stacks.undo.size()) return false;
    return true;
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
    changedOutside_ = true;
    RemoveModule(newName);
    if (auto node = modules_.extract(oldName)) {
        node.key() = newName;
        modules_.insert(std::move(node));
    }
    RewriteImages(
        [&](Designer::Module& module) { Designer::FollowModuleRename(module, oldName, newName); });
    Changed();
}

void EditHistory::RemoveModule(const std::string& name) {
    changedOutside_ = true;
    const auto found = modules_.find(name);
    if (found != modules_.end()) {
        while (!found->second.undo.empty()) Take(found->second.undo, true);
        while (!found->second.redo.empty()) Take(found->second.redo, true);
        modules_.erase(found);
    }
    Changed();
}

void EditHistory::Clear() {
    // What the steps held can no longer be taken back.
    changedOutside_ = !AtSavedPoint();
    modules_.clear();
    bytes_ = 0;
    Changed();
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
