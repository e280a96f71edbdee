#pragma once

#include <QIcon>

// The pictures of the tree, the menus and the tool bar, drawn by the program (16 by 16).
// Tree images by their index: 0 input, 1 output, 2 generic port, 3 wire, 4 handler, 5 fiber,
// 6 thread, 7 text, 8 instance, 11 module, 12 root, 13 project, 14 closed and 15 open folder,
// 16 test module. Other indexes give the closest general picture.
QIcon ElectricalImage(int index);

// Tool bar pictures that the style offers none of.
enum class ToolImage { Build, Export, Run, Tracer, Ide, Print, NewModule, Delete };
QIcon ToolIcon(ToolImage image);
