#pragma once

#include <QIcon>

namespace QN::ui {

// The module editor's tool pictures that the tree's images do not give (16 by 16).
enum class EditorTool { Arrow, Copy };
QIcon EditorToolIcon(EditorTool tool);

}  // namespace QN::ui
