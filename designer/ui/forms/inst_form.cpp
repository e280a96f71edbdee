/*
 * Implements the module preview window. It floats above other windows without taking focus and
 * stores a qualified name. On each paint it builds a new instance of that module and draws it onto
 * a white background.
 */
#include "designer/ui/forms/inst_form.h"

#include "designer/model/shapes.h"
#include "designer/ui/widgets/painter_canvas.h"

#include <QPainter>

TInstForm* InstForm = nullptr;

TInstForm::TInstForm(QWidget* owner)
    : QWidget(owner,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("InstForm");
    setWindowTitle("Selected Module");
    resize(188, 324);
    // Showing it leaves the active window as it was, because the preview is never activated.
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void TInstForm::SetModuleName(const std::string& qualifiedName) {
    moduleName_ = qualifiedName;
    update();
}

// The preview's view: scale 1, identity, offset (-8, -16), so a model point p shows at p + (8, 16).
void TInstForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (moduleName_.empty()) return;
    painter.setFont(DiagramFont());
    QPainterCanvas canvas(painter);
    // A new instance is built at each paint and placed at (4, 4). With the view's offset, that
    // point lands at (12, 20) in the widget.
    QN::Designer::Instance instance(moduleName_, "I", "?", QN::Designer::IPoint(4, 4));
    const QN::Designer::ViewTransform view(1.0, QN::Designer::IPoint(-8, -16),
                                           &QN::Designer::IdentityMatrix);
    instance.Draw(&canvas, view, QN::Designer::DrawMode::Normal);
}
