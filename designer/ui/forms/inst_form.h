#pragma once

#include <QWidget>

#include <string>

// "Selected Module": the stay-on-top tool window beside the palette that shows the instance
// symbol of the module under the mouse. It keeps the qualified name it shows and draws the
// symbol at every paint, so the picture survives being covered and uncovered.
class TInstForm : public QWidget {
    Q_OBJECT

public:
    explicit TInstForm(QWidget* owner);

    // The module whose symbol is drawn; "" draws nothing but the white ground.
    void SetModuleName(const std::string& qualifiedName);
    const std::string& ModuleName() const { return moduleName_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string moduleName_;
};

extern TInstForm* InstForm;
