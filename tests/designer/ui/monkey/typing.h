#pragma once

#include <QString>

class QWidget;

namespace QN::monkey {

// Types the text into the widget key by key, as a keyboard would; characters that QTest has no
// key for (beyond ASCII) come as key events that carry just their text, as an input method
// delivers them. Typing stops when a key takes the widget away or hides it.
void TypeText(QWidget* widget, const QString& text);

}  // namespace QN::monkey
