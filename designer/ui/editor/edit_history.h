#pragma once

// The undo and redo history of the open project's modules: per module, the steps that undo
// takes back and the steps that redo repeats, each the name of a change and the module's image
// on the other side of it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "designer/ui/editor/module_image.h"

namespace QN::Editor {

// The user code to restore when the step's image holds target, the step left the code as left,
// and it is now: target when nothing was typed since; with what was typed, as typed, where the
// typing lies apart from all that the step changed; else now, untouched.
std::string CarryTyping(const std::string& target, const std::string& left, const std::string& now);

// What Undo and Redo hand back: the image to restore and the name of the change.
struct HistoryStep {
    std::string change;
    ModuleImage image;
};

// Bounded twice: a module keeps at most kMaxSteps steps (undo and redo together), and while all
// images together take more than the byte limit the oldest steps of any module go, undo steps
// before redo steps. The step just stored always stays, so the last change can be reversed even
// when its image alone passes the limit.
//
// Modules are known by name. The window renames and drops histories with the modules and clears
// the whole when the project closes; a save leaves it as it is but moves the saved point.
//
// The saved point is, per module, the number of undo steps behind the state last saved (a clean
// index): undo and redo back to it bring the whole project back to the saved state, unless a
// change that no step reverses came between (code typed, a module added, renamed or removed, a
// project setting), which puts the saved state out of reach until the next save.
class EditHistory {
public:
    static constexpr std::size_t kMaxSteps = 100;
    static constexpr std::size_t kDefaultByteLimit = std::size_t{64} << 20;

    explicit EditHistory(std::size_t byteLimit = kDefaultByteLimit);

    // Records a change of module from the image before to the image after. The module's redo
    // steps go: they led away from a state that has now changed otherwise.
    void Commit(const std::string& module, std::string change, ModuleImage before,
                const ModuleImage& after);

    // Takes back the newest change of module. current is the module's image now, kept for Redo;
    // the result holds the image to restore and the change's name. Nothing, and nothing kept,
    // when there is no step.
    //
    // The user code is restored with the rest, byte for byte as the image holds it, so that a
    // rename that followed into the code is taken back there too; never by a substitution, which
    // would also rewrite the user's own words. Code typed since the change (the code pages' own,
    // with their own undo) stays as typed: see CarryTyping. Redo likewise.
    std::optional<HistoryStep> Undo(const std::string& module, ModuleImage current);
    // Repeats the change that the last Undo of module took back; the mirror of Undo.
    std::optional<HistoryStep> Redo(const std::string& module, ModuleImage current);

    // The name of the change that Undo or Redo would reverse or repeat; null when none. Valid
    // until the history next changes.
    const std::string* UndoChange(const std::string& module) const;
    const std::string* RedoChange(const std::string& module) const;
    // The image that Undo (or Redo) of module would restore, before the typing since is carried
    // into it; null when there is no step. Valid until the history next changes.
    const ModuleImage* NextImage(const std::string& module, bool undo) const;
    std::size_t UndoCount(const std::string& module) const;
    std::size_t RedoCount(const std::string& module) const;
    // What all steps together take, as the byte limit counts it.
    std::size_t Bytes() const { return bytes_; }

    // The project was saved (or opened): its state now is the saved point.
    void MarkSaved();
    // A change that no step reverses: the saved state is out of reach until the next save.
    void MarkChangedOutside();
    // Every module stands where the last save left it, and nothing else changed since.
    bool AtSavedPoint() const;

    // Called after every change of the steps or the saved point (the window shows its mark).
    void SetChanged(std::function<void()> changed) { changed_ = std::move(changed); }

    // The project renamed a module: its history continues under the new name, and every image
    // of every module follows the rename as the project's modules did (the module's own name,
    // instances of it, the name in user code), so that no undo brings the old name back. A
    // rename and a removal are changes that no step reverses.
    void RenameModule(const std::string& oldName, const std::string& newName);
    void RemoveModule(const std::string& name);
    void Clear();
    // Applies change to every stored image of every module: for changes of the project that no
    // step reverses and that an undo must not take back.
    void RewriteImages(const std::function<void(Designer::Module&)>& change);

private:
    struct UserCode {
        std::string header;
        std::string source;
        bool operator==(const UserCode&) const = default;
    };
    struct Entry {
        HistoryStep step;
        std::uint64_t serial;  // the order of storing, over all modules
        // The user code the step was taken from (as the change, or the undo, left it) where it
        // differs from the image's own.
        std::optional<UserCode> left;
    };
    // Oldest first: the back is the step that Undo (or Redo) takes next.
    struct Stacks {
        std::deque<Entry> undo;
        std::deque<Entry> redo;
        // The number of undo steps behind the saved state; none once that state's steps went.
        std::optional<std::size_t> saved = 0;
    };

    std::optional<HistoryStep> Move(const std::string& module, ModuleImage current, bool undo);
    static UserCode CodeOf(const ModuleImage& image);
    static std::size_t EntryBytes(const Entry& entry);
    void Push(std::deque<Entry>& stack, HistoryStep step, const ModuleImage& left);
    Entry Take(std::deque<Entry>& stack, bool newest);
    // Drops the oldest undo or redo step of stacks; the saved point follows or goes.
    void DropOldest(Stacks& stacks, bool undoStep);
    void Trim(const Entry* keep);
    void Changed() const;
    const Stacks* Find(const std::string& module) const;

    std::size_t byteLimit_;
    std::size_t bytes_ = 0;
    std::uint64_t nextSerial_ = 0;
    std::map<std::string, Stacks> modules_;
    bool changedOutside_ = false;
    std::function<void()> changed_;
};

}  // namespace QN::Editor
