/*
 * Program entry: passes the command line to RunDesigner and returns its result.
 */
#include "designer/ui/app/designer_application.h"

int main(int argc, char** argv) { return QN::ui::RunDesigner(argc, argv); }
