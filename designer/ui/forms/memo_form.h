#pragma once

#include "designer/build/build_commands.h"
#include "designer/ui/logic/output_lines.h"

#include <QDialog>

#include <functional>
#include <set>
#include <string>
#include <vector>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The output dialog of the long commands (build, test run, package export): a choice of targets
// and options, Start and Cancel, and a read-only output area written one line a step. Created
// once with the application and reused by every command, which follows one protocol:
//   1-3 BeginCommand (prompt framed by 82 "-", caption) and the command's set-up;
//   4   a modal showing: anything but Start ends the command;
//   5   ShowWorking: shown application-modal without a loop of its own: the work's turns of the
//       loop (platform::ProcessMessages) then let user input reach this dialog alone, so Cancel,
//       Escape and scrolling answer while the other windows' commands stay out of reach;
//   6   the work, appending lines;
//   7   EndCommand: hidden, the OK button becomes "Close", Cancel is disabled, then the caller
//       shows it modally once more.
// While the work runs, Escape is Cancel and closing the window does nothing: the work cannot lose
// its dialog.
class TMemoForm : public QDialog, public QN::ui::OutputLines {
    Q_OBJECT

public:
    explicit TMemoForm(QWidget* owner);

    // The set-ups, each leaving the controls as its command needs them.
    void SetupBuild();
    void SetupExport();
    void SetupRun();
    // Nothing can be changed while the work runs.
    void LockOptions();

    // Protocol steps 1 and 2, and steps 5 and 7 without the modal showing itself.
    void BeginCommand(const std::string& prompt, const std::string& caption);
    void ShowWorking();
    void EndCommand();
    bool Working() const { return working_; }

    // The ticked target boxes, the "Clean Build" and "Show process" boxes, the time-out text.
    std::set<QN::Designer::BuildTarget> CheckedTargets() const;
    bool CleanBuild() const;
    bool ShowProcess() const;
    std::string TimeoutText() const;
    void EnableTarget(QN::Designer::BuildTarget target, bool enabled);

    // The output area.
    void Clear() override;
    void AppendLine(const std::string& line) override;
    void ReplaceLastLine(const std::string& line) override;
    void ReplaceLastLineWith(const std::vector<std::string>& lines,
                             const std::string& last) override;
    std::vector<std::string> Lines() const;

    // Set by Cancel, cleared by Start; the commands poll it.
    bool Cancelled = false;

    // Handlers.
    void DebugBoxClick(QObject* sender);
    void TimeoutEditChange(QObject* sender);
    void OkBtnClick(QObject* sender);
    void CancelBtnClick(QObject* sender);
    void FormResize(QObject* sender);

    QFrame* Panel1;
    QPushButton* OkBtn;
    QPlainTextEdit* Memo1;
    QLabel* Label1;
    QLineEdit* TimeoutEdit;
    QPushButton* CancelBtn;
    QCheckBox* ShowProcBox;
    QCheckBox* RebuildBox;
    QGroupBox* TargetsGroupBox;
    QCheckBox* DebugBox;
    QCheckBox* DebugDllBox;
    QCheckBox* ReleaseDllBox;
    QCheckBox* ReleaseBox;
    QCheckBox* DebugBplBox;
    QCheckBox* ReleaseBplBox;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCheckBox* TargetBox(QN::Designer::BuildTarget target) const;
    void OfferDebugDllOnly();
    bool TimeoutAccepted() const;

    int lineCount_ = 0;
    bool working_ = false;
    // The loop's turn that was in effect before the work began, put back at its end.
    std::function<void()> savedLoopTurn_;
};

extern TMemoForm* MemoForm;
