#include "tools/tracer/window/tracer_app.h"

#include "tools/tracer/window/tracer_window.h"

#include <QApplication>

namespace QN::tracer {

int RunTracerWindow(int& argc, char** argv, const std::string& file) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Tracer");
    TracerWindow window;
    window.show();
    if (!file.empty()) window.OpenFile(file);
    return QApplication::exec();
}

}  // namespace QN::tracer
