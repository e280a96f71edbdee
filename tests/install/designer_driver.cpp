// Preloaded into the installed ORNDesigner by the install test: it walks Build and Run Test
// Modules through the window's own widgets, found by their names, as a user clicks them, and
// prints what the output dialog shows. Any other box (the About box at start-up, a message) is
// printed and closed. The program ends when both commands are through, or after two minutes.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The commands in turn, each through the dialog's two showings: set up and started, then read
// and closed.
struct Command {
    const char* button;
    const char* name;
};
constexpr Command kCommands[] = {{"BuildBtn", "Build"}, {"RunBtn", "Run Test Modules"}};

int next = 0;           // the command to start next
bool started = false;   // its button was clicked
bool answered = false;  // its first showing was started
int ticks = 0;

void Say(const std::string& text) {
    std::fputs((text + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Clicked from an event of its own, so that a modal loop the click opens does not run inside
// the poll.
void Click(QAbstractButton* button) {
    QTimer::singleShot(0, button, [button] { button->click(); });
}

QWidget* MainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "MainForm" && widget->isVisible()) return widget;
    return nullptr;
}

void AnswerOutputDialog(QDialog& dialog) {
    auto* ok = dialog.findChild<QPushButton*>("OkBtn");
    if (ok == nullptr) return;
    if (ok->text().remove('&') == "Start") {
        if (answered) return;
        if (next == 1) {
            // Run Test Modules offers Debug Dll unticked (and Start disabled until a target is
            // ticked); the model needs seconds.
            auto* box = dialog.findChild<QCheckBox*>("DebugDllBox");
            if (box != nullptr && !box->isChecked()) box->click();
            if (auto* timeout = dialog.findChild<QLineEdit*>("TimeoutEdit")) timeout->setText("60");
        }
        if (!ok->isEnabled()) return;
        answered = true;
        Click(ok);
        return;
    }
    if (!ok->isEnabled()) return;
    if (!answered) return;
    const auto* memo = dialog.findChild<QPlainTextEdit*>("Memo1");
    Say(std::string("=== ") + kCommands[next].name);
    if (memo != nullptr) Say(memo->toPlainText().toStdString());
    ++next;
    started = answered = false;
    Click(ok);
}

void CloseOtherBox(QWidget& box) {
    std::string text = "=== box \"" + box.windowTitle().toStdString() + "\":";
    for (const QLabel* label : box.findChildren<QLabel*>())
        if (!label->text().isEmpty()) text += " " + label->text().toStdString();
    Say(text);
    if (auto* dialog = qobject_cast<QDialog*>(&box)) dialog->reject();
    else box.close();
}

void Poll() {
    if (++ticks > 1200) {
        Say("=== gave up after two minutes");
        QCoreApplication::exit(3);
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal->objectName() == "MemoForm") AnswerOutputDialog(*qobject_cast<QDialog*>(modal));
        else CloseOtherBox(*modal);
        return;
    }
    QWidget* window = MainWindow();
    if (window == nullptr || started) return;
    if (next == int(std::size(kCommands))) {
        QCoreApplication::exit(0);
        return;
    }
    auto* button = window->findChild<QToolButton*>(kCommands[next].button);
    // The window enables its buttons from a timer of its own.
    if (button == nullptr || !button->isEnabled()) return;
    started = true;
    Click(button);
}

void StartDriving() {
    // The designer's children (msbuild, the compiler, the model) run without the driver.
    unsetenv("LD_PRELOAD");
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, &Poll);
    timer->start(100);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartDriving)
