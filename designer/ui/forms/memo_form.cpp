#include "designer/ui/forms/memo_form.h"

#include "designer/ui/logic/test_run.h"
#include "platform/ui_hooks.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

TMemoForm* MemoForm = nullptr;

namespace {

QString Text(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QCheckBox* NewBox(const char* name, const char* caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

void Set(QCheckBox* box, bool enabled, bool checked) {
    box->setEnabled(enabled);
    box->setChecked(checked);
}

}  // namespace

TMemoForm::TMemoForm(QWidget* owner) : QDialog(owner) {
    setObjectName("MemoForm");
    setWindowTitle("Output");
    // A tool window without a close box: the dialog closes through its buttons only.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setSizeGripEnabled(true);
    setMinimumSize(600, 300);
    resize(600, 426);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The oldest lines go once the area is full, and nothing keeps them for an undo: a child
    // that writes without end costs no more.
    Memo1->setUndoRedoEnabled(false);
    Memo1->setMaximumBlockCount(static_cast<int>(QN::ui::kOutputAreaLines));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFont(QFont("DejaVu Sans Mono", 9));

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(94);

    TargetsGroupBox = new QGroupBox("Targets", Panel1);
    TargetsGroupBox->setObjectName("TargetsGroupBox");
    DebugBox = NewBox("DebugBox", "Debug", TargetsGroupBox);
    DebugDllBox = NewBox("DebugDllBox", "Debug Dll", TargetsGroupBox);
    ReleaseDllBox = NewBox("ReleaseDllBox", "Release Dll", TargetsGroupBox);
    ReleaseBox = NewBox("ReleaseBox", "Release", TargetsGroupBox);
    DebugBplBox = NewBox("DebugBplBox", "Debug Bpl", TargetsGroupBox);
    ReleaseBplBox = NewBox("ReleaseBplBox", "Release Bpl", TargetsGroupBox);
    auto* targets = new QGridLayout(TargetsGroupBox);
    targets->setContentsMargins(8, 4, 8, 4);
    targets->setVerticalSpacing(2);
    targets->addWidget(DebugBox, 0, 0);
    targets->addWidget(DebugDllBox, 1, 0);
    targets->addWidget(DebugBplBox, 2, 0);
    targets->addWidget(ReleaseBox, 0, 1);
    targets->addWidget(ReleaseDllBox, 1, 1);
    targets->addWidget(ReleaseBplBox, 2, 1);

    Label1 = new QLabel("Timeout (sec):", Panel1);
    Label1->setObjectName("Label1");
    TimeoutEdit = new QLineEdit("10", Panel1);
    TimeoutEdit->setObjectName("TimeoutEdit");
    TimeoutEdit->setFixedWidth(60);
    ShowProcBox = NewBox("ShowProcBox", "Show process", Panel1);
    RebuildBox = NewBox("RebuildBox", "Clean Build", Panel1);
    RebuildBox->setToolTip("check to rebuild targets");
    Label1->hide();
    TimeoutEdit->hide();
    RebuildBox->hide();

    OkBtn = new QPushButton("Start", Panel1);
    OkBtn->setObjectName("OkBtn");
    CancelBtn = new QPushButton("Cancel", Panel1);
    CancelBtn->setObjectName("CancelBtn");
    // Both the Escape button (through reject) and the default button.
    CancelBtn->setDefault(true);
    OkBtn->setAutoDefault(false);

    auto* options = new QVBoxLayout;
    options->setSpacing(2);
    auto* timeout = new QHBoxLayout;
    timeout->addWidget(Label1);
    timeout->addWidget(TimeoutEdit);
    timeout->addStretch();
    options->addLayout(timeout);
    options->addWidget(ShowProcBox);
    options->addWidget(RebuildBox);
    options->addStretch();
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();
    auto* panel = new QHBoxLayout(Panel1);
    panel->setContentsMargins(8, 4, 8, 4);
    panel->addWidget(TargetsGroupBox);
    panel->addSpacing(12);
    panel->addLayout(options);
    panel->addStretch();
    panel->addLayout(buttons);

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addWidget(Memo1);
    form->addWidget(Panel1);

    for (QCheckBox* box :
         {DebugBox, DebugDllBox, ReleaseDllBox, ReleaseBox, DebugBplBox, ReleaseBplBox})
        connect(box, &QCheckBox::clicked, this, [this, box] { DebugBoxClick(box); });
    connect(TimeoutEdit, &QLineEdit::textChanged, this, [this] { TimeoutEditChange(TimeoutEdit); });
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        if (working_) return;  // the work's dialog must stay until the work ends
        OkBtnClick(OkBtn);
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(CancelBtn); });
}

QCheckBox* TMemoForm::TargetBox(QN::Designer::BuildTarget target) const {
    using Target = QN::Designer::BuildTarget;
    switch (target) {
        case Target::Debug: return DebugBox;
        case Target::DebugDll: return DebugDllBox;
        case Target::DebugBpl: return DebugBplBox;
        case Target::Release: return ReleaseBox;
        case Target::ReleaseDll: return ReleaseDllBox;
        case Target::ReleaseBpl: return ReleaseBplBox;
    }
    return DebugBox;
}

// The two set-ups that offer "Debug Dll" alone, ticked, and no time-out.
void TMemoForm::OfferDebugDllOnly() {
    Label1->hide();
    TimeoutEdit->hide();
    ShowProcBox->hide();
    TargetsGroupBox->setEnabled(true);
    Set(DebugBox, false, false);
    Set(DebugDllBox, true, true);
    Set(ReleaseBox, false, false);
    Set(ReleaseDllBox, false, false);
    ReleaseBplBox->setEnabled(false);
    OkBtn->setEnabled(true);
    OkBtn->setText("Start");
    CancelBtn->setEnabled(true);
}

void TMemoForm::SetupBuild() {
    OfferDebugDllOnly();
    RebuildBox->show();
    RebuildBox->setEnabled(true);
    RebuildBox->setChecked(true);
    Set(DebugBplBox, false, false);
}

void TMemoForm::SetupExport() {
    OfferDebugDllOnly();
    RebuildBox->hide();
    DebugBplBox->setChecked(false);
}

void TMemoForm::SetupRun() {
    Label1->show();
    Label1->setEnabled(true);
    TimeoutEdit->show();
    TimeoutEdit->setEnabled(true);
    ShowProcBox->show();
    Set(ShowProcBox, false, false);
    RebuildBox->hide();
    TargetsGroupBox->setEnabled(true);
    for (QCheckBox* box :
         {DebugBox, DebugDllBox, DebugBplBox, ReleaseBox, ReleaseDllBox, ReleaseBplBox})
        Set(box, false, false);
    OkBtn->setEnabled(false);
    OkBtn->setText("Start");
    CancelBtn->setEnabled(true);
}

void TMemoForm::LockOptions() {
    Label1->setEnabled(false);
    TimeoutEdit->setEnabled(false);
    ShowProcBox->setEnabled(false);
    RebuildBox->setEnabled(false);
    TargetsGroupBox->setEnabled(false);
    OkBtn->setEnabled(false);
}

void TMemoForm::BeginCommand(const std::string& prompt, const std::string& caption) {
    Clear();
    AppendLine(QN::ui::DashLine(82));
    AppendLine(prompt);
    AppendLine(QN::ui::DashLine(82));
    setWindowTitle(Text(caption));
}

void TMemoForm::ShowWorking() {
    if (working_) return;
    working_ = true;
    // Application-modal while the work runs, so that its turns of the loop can let user input
    // through: Qt hands it to this dialog alone (Cancel, Escape, scrolling), and every other
    // window, with the commands that could start beside the work, stays out of reach. Modality
    // takes effect only at a showing.
    OkBtn->setEnabled(false);
    if (isVisible()) hide();
    setWindowModality(Qt::ApplicationModal);
    // The work's showing stands where the modal showing before it stood, so that a click aimed at
    // Cancel then hits it. A dialog never moved is centred afresh at each showing, with the
    // frame's size as the toolkit then guesses it from the other windows, which differs on the
    // first showing of a session. It is put back by its inside, which the window manager
    // reported: the frame's place (pos) is known only once the frame's size has come, which on
    // a first showing it may not have yet.
    if (windowHandle()) setGeometry(geometry());
    show();
    savedLoopTurn_ = QN::platform::SetProcessMessagesHandler(
        [] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
}

void TMemoForm::EndCommand() {
    if (working_) QN::platform::SetProcessMessagesHandler(std::move(savedLoopTurn_));
    working_ = false;
    hide();
    OkBtn->setEnabled(true);
    OkBtn->setText("Close");
    CancelBtn->setEnabled(false);
}

std::set<QN::Designer::BuildTarget> TMemoForm::CheckedTargets() const {
    std::set<QN::Designer::BuildTarget> targets;
    for (const auto target : QN::ui::kRunOrder)
        if (TargetBox(target)->isChecked()) targets.insert(target);
    return targets;
}

bool TMemoForm::CleanBuild() const { return RebuildBox->isChecked(); }
bool TMemoForm::ShowProcess() const { return ShowProcBox->isChecked(); }
std::string TMemoForm::TimeoutText() const { return TimeoutEdit->text().toStdString(); }
void TMemoForm::EnableTarget(QN::Designer::BuildTarget target, bool enabled) {
    TargetBox(target)->setEnabled(enabled);
}

// A time-out that is shown must be a positive number before Start can be pressed.
bool TMemoForm::TimeoutAccepted() const {
    return TimeoutEdit->isHidden() || QN::ui::ParseTimeout(TimeoutText()) > 0;
}

void TMemoForm::DebugBoxClick(QObject*) {
    bool any = false;
    for (QCheckBox* box :
         {DebugBox, DebugDllBox, ReleaseDllBox, ReleaseBox, DebugBplBox, ReleaseBplBox})
        any = any || box->isChecked();
    OkBtn->setEnabled(any && TimeoutAccepted());
    ShowProcBox->setEnabled(OkBtn->isEnabled());
}

void TMemoForm::TimeoutEditChange(QObject*) {
    QPalette palette = TimeoutEdit->palette();
    const bool valid = QN::ui::ParseTimeout(TimeoutText()) > 0;
    palette.setColor(QPalette::Text, valid ? Qt::black : Qt::red);
    TimeoutEdit->setPalette(palette);
    if (valid) {
        DebugBoxClick(TimeoutEdit);
    } else {
        OkBtn->setEnabled(false);
        ShowProcBox->setEnabled(false);
    }
}

void TMemoForm::OkBtnClick(QObject*) { Cancelled = false; }

void TMemoForm::CancelBtnClick(QObject*) {
    Cancelled = true;
    // While the work runs the dialog stays: the work sees the flag, ends what runs and starts
    // nothing more.
    if (!working_) QDialog::reject();
}

void TMemoForm::FormResize(QObject*) {}

void TMemoForm::reject() {
    // Escape while the work runs is the Cancel button.
    if (working_) {
        if (CancelBtn->isEnabled()) CancelBtnClick(CancelBtn);
        return;
    }
    if (CancelBtn->isEnabled()) Cancelled = true;
    else Cancelled = false;  // Escape on the final showing closes it like "Close"
    QDialog::reject();
}

void TMemoForm::closeEvent(QCloseEvent* event) {
    if (working_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TMemoForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize(this);
}

void TMemoForm::Clear() {
    Memo1->clear();
    lineCount_ = 0;
}

void TMemoForm::AppendLine(const std::string& line) {
    if (lineCount_ == 0) Memo1->setPlainText(Text(line));
    else Memo1->appendPlainText(Text(line));
    ++lineCount_;
}

void TMemoForm::ReplaceLastLine(const std::string& line) {
    if (lineCount_ == 0) {
        AppendLine(line);
        return;
    }
    QTextCursor cursor(Memo1->document()->lastBlock());
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(Text(line));
}

void TMemoForm::ReplaceLastLineWith(const std::vector<std::string>& lines,
                                    const std::string& last) {
    if (lines.empty()) return;
    if (lineCount_ == 0) {
        OutputLines::ReplaceLastLineWith(lines, last);
        return;
    }
    // One change of the document for the whole piece, however many lines it holds.
    QString text;
    for (const std::string& line : lines) text += Text(line) + QChar('\n');
    text += Text(last);
    QTextCursor cursor(Memo1->document()->lastBlock());
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(text);
    lineCount_ += static_cast<int>(lines.size());
}

std::vector<std::string> TMemoForm::Lines() const {
    std::vector<std::string> lines;
    if (lineCount_ == 0) return lines;
    for (QTextBlock block = Memo1->document()->begin(); block.isValid(); block = block.next())
        lines.push_back(block.text().toStdString());
    return lines;
}
