#pragma once

#include <QWidget>

#include <functional>

#include "designer/model/module_class.h"

// The "Instance View" page: the module drawn as other modules show an instance of it, named
// "instance" at (48, 48) on the grid.
class ModuleInstanceView : public QWidget {
public:
    using ModuleLookup = std::function<QN::Designer::Module*()>;

    ModuleInstanceView(ModuleLookup module, int gridStep, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ModuleLookup module_;
    int gridStep_;
};
