#pragma once

class QAction;
class QObject;
class QToolBar;
class QToolButton;
class QWidget;
class DesignPages;
class MainFrame;
class ProjectCommands;

// The commands that hand work to other programs or to the output dialog: print, open in the
// IDE, build, export a package, run the test modules, start the tracer, show the log file.
class OutsideTools {
public:
    OutsideTools(QWidget& window, MainFrame& frame, DesignPages& pages,
                 ProjectCommands& projectCommands);

    QAction* Print1 = nullptr;
    QAction* OpenInIDE1 = nullptr;
    QAction* BuildProject1 = nullptr;
    QAction* ExportPackage1 = nullptr;
    QAction* RunTestModules1 = nullptr;
    QAction* StartTracer1 = nullptr;
    QAction* ShowLogFile1 = nullptr;

    QToolButton* PrintBtn = nullptr;
    QToolButton* ProjectBuildBtn = nullptr;
    QToolButton* BuildBtn = nullptr;
    QToolButton* ExportBtn = nullptr;
    QToolButton* RunBtn = nullptr;
    QToolButton* TracerBtn = nullptr;
    QToolButton* LogBtn = nullptr;

    // The print and IDE buttons, a separator, then the run, tracer and log buttons.
    void AddButtons(QToolBar& bar);

    void PrintBtnClick(QObject* Sender);
    void ProjectOpenIDEClick(QObject* Sender);
    void BuildBtnClick(QObject* Sender);
    void ExportBtnClick(QObject* Sender);
    void RunBtnClick(QObject* Sender);
    void TracerBtnClick(QObject* Sender);
    void LogBtnClick(QObject* Sender);

private:
    MainFrame& frame_;
    DesignPages& pages_;
    ProjectCommands& projectCommands_;
};
