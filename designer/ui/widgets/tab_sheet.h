#pragma once

#include <QWidget>

#include <string>

class TModuleForm;

// One page of the main window's page control. Caption is the only link between a module page and
// its module (the module is found again by that name); Tag is the page's module editor, which the
// sheet owns as its child widget, and null on the Home page.
class TTabSheet : public QWidget {
    Q_OBJECT

public:
    explicit TTabSheet(const std::string& caption, QWidget* parent = nullptr)
        : QWidget(parent), Caption(caption) {}

    std::string Caption;
    TModuleForm* Tag = nullptr;  // not owned here: a child widget of the sheet
};
