/*
 * Paints the instance page for the module the lookup returns. Grid dots and a symbol built fresh
 * from the module's name are drawn into an image covering only the damaged rectangle, and that
 * image is then copied to the widget.
 */
#include "designer/ui/widgets/module_view_instance.h"

#include <QPaintEvent>
#include <QPainter>

#include "designer/model/shapes.h"
#include "designer/ui/seams/guarded.h"
#include "designer/ui/widgets/module_view.h"
#include "designer/ui/widgets/painter_canvas.h"

ModuleInstanceView::ModuleInstanceView(ModuleLookup module, int gridStep, QWidget* parent)
    : QWidget(parent), module_(std::move(module)), gridStep_(gridStep) {
    setObjectName("InstanceView");
    // Every pixel of the event's rectangle is painted (with the window colour or the image), so Qt
    // need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ModuleInstanceView::paintEvent(QPaintEvent* event) {
    QN::ui::Guard([&] {
        QPainter painter(this);
        const QN::Designer::Module* m = module_();
        // With no module there is nothing to show, so only the window colour is painted.
        if (m == nullptr) {
            painter.fillRect(event->rect(), palette().window());
            return;
        }
        const QRect r = event->rect();
        // The frame covers only r, and its pixel (0, 0) is r's top-left; the translate below lets
        // the symbol draw in view coordinates.
        QImage frame(r.size(), QImage::Format_RGB32);
        DrawGridDots(frame, r, gridStep_);
        {
            // The painter lives in its own block, so it has ended on the frame before the frame is
            // copied to the widget.
            QPainter p(&frame);
            p.translate(-r.topLeft());
            p.setFont(DiagramFont());
            QPainterCanvas canvas(p);
            // The symbol is rebuilt on every paint, so a renamed module shows its new name at the
            // next repaint.
            QN::Designer::Instance symbol(m->name, "instance", "", {48, 48});
            symbol.Draw(&canvas, QN::Designer::ViewTransform(1.0, &QN::Designer::IdentityMatrix),
                        QN::Designer::DrawMode::Normal);
        }
        painter.drawImage(r.topLeft(), frame);
    });
}
