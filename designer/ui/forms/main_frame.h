#pragma once

#include <string>
#include <vector>

// What the main window's collaborators ask of the frame that holds them: the project's modified
// mark, the status bar, and the guard of long commands.
class MainFrame {
public:
    virtual bool IsModified() const = 0;
    // Also refreshes the caption's "*". True: a change that no step of the edit history
    // reverses; false: the project was saved or opened, and stands at its saved point.
    virtual void SetModified(bool modified) = 0;
    // After a change that went through the edit history, or its undo or redo: modified unless
    // the project stands at its saved point again.
    virtual void ShowModifiedMark() = 0;
    virtual void SetPanelText(int panel, const std::string& text) = 0;

    // While a long command pumps the event loop, commands that would free or replace what it
    // uses (New, Open, close, module delete, another long command) are refused; closing the
    // window is ignored until it ends. Long commands hold a BusyScope while they run.
    virtual bool IsBusy() const = 0;

    // The window's 200 ms refresh stops while the project is replaced underneath it.
    virtual void PauseRefresh() = 0;
    virtual void ResumeRefresh() = 0;

protected:
    ~MainFrame() = default;

private:
    friend class BusyScope;
    virtual void EnterBusy() = 0;
    virtual void LeaveBusy() = 0;
};

class BusyScope {
public:
    explicit BusyScope(MainFrame& frame) : frame_(frame) { frame_.EnterBusy(); }
    ~BusyScope() { frame_.LeaveBusy(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    MainFrame& frame_;
};

// Warnings of an open, a load, a package import or a reload, all in one box; none, no box.
void ShowWarnings(const std::vector<std::string>& warnings);
