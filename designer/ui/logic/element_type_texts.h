#pragma once

#include <string>
#include <vector>

#include "designer/model/shapes.h"

// The texts of the element types on the property pages, one table per type, read both ways: the
// text a page shows for a stored type, the types a pick list offers, and the type a picked text
// names.
namespace QN::ui {

// Every wire type has a text ("error" for a stored value that names none). Only "signal",
// "const signal", "direct signal", "event" and "custom" are offered, and only they name a type:
// any other text gives the connector.
std::string WireTypeText(Designer::WireType type);
std::vector<std::string> WireTypeChoices();
Designer::WireType WireTypeFromText(const std::string& text);

// "handler", "async handler", "log", "trace"; "unknown" for a stored value that names none. Any
// other text gives the value 4, which names no action type.
std::string ActionTypeText(Designer::ActionType type);
std::vector<std::string> ActionTypeChoices();
Designer::ActionType ActionTypeFromText(const std::string& text);

// "annotation", "comment", "preamble", "private", "protected", "public"; "unknown" for a stored
// value that names none. Any other text gives the value 6, which names no text type.
std::string TextTypeText(Designer::TextType type);
std::vector<std::string> TextTypeChoices();
Designer::TextType TextTypeFromText(const std::string& text);

// "fiber" and "thread"; any other text gives a thread.
std::string FunctionTypeText(bool functionType);
std::vector<std::string> FunctionTypeChoices();
bool FunctionTypeFromText(const std::string& text);

}  // namespace QN::ui
