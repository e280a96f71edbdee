/*
 * Maps the element types on the property pages to their texts and back, with one constant table
 * per type read by three shared templates. TextOf returns the text of the first row holding a
 * type. ChoicesOf lists the offered rows in table order for the pick lists. TypeOf reads a text
 * back only among the offered rows, so a row that is not offered still displays a stored type but
 * can never be picked. Each public function pairs one table with its own fallback text or value.
 */
#include "designer/ui/logic/element_type_texts.h"

#include <span>

namespace QN::ui {

using namespace Designer;

namespace {

// A table lists the offered texts first, in the pick list's order; only they are read back.
template <typename Type>
struct TypeText {
    Type type;
    const char* text;
    bool offered = true;
};

template <typename Type>
std::string TextOf(std::span<const TypeText<Type>> table, Type type, const char* none) {
    // The first matching row wins, and a stored value that no row holds gets the fallback text.
    for (const TypeText<Type>& row : table)
        if (row.type == type) return row.text;
    return none;
}

template <typename Type>
std::vector<std::string> ChoicesOf(std::span<const TypeText<Type>> table) {
    std::vector<std::string> texts;
    for (const TypeText<Type>& row : table)
        if (row.offered) texts.push_back(row.text);
    return texts;
}

template <typename Type>
Type TypeOf(std::span<const TypeText<Type>> table, const std::string& text, Type fallback) {
    // The comparison is exact, so "Signal" or "signal " matches no row and gives the fallback.
    for (const TypeText<Type>& row : table)
        if (row.offered && text == row.text) return row.type;
    return fallback;
}

// The last three rows only display stored types. Their texts read back as the connector, because
// TypeOf skips them, so "wire" does not give Wire.
constexpr TypeText<WireType> kWireTypes[] = {
    {WireType::Signal, "signal"},
    {WireType::ConstSignal, "const signal"},
    {WireType::DirectSignal, "direct signal"},
    {WireType::Event, "event"},
    {WireType::Custom, "custom"},
    {WireType::Connector, "connector", false},
    {WireType::Wire, "wire", false},
    {WireType::QSignal, "q-signal", false},
};

constexpr TypeText<ActionType> kActionTypes[] = {
    {ActionType::Handler, "handler"},
    {ActionType::AsyncHandler, "async handler"},
    {ActionType::Log, "log"},
    {ActionType::Trace, "trace"},
};

constexpr TypeText<TextType> kTextTypes[] = {
    {TextType::Annotation, "annotation"}, {TextType::Comment, "comment"},
    {TextType::Preamble, "preamble"},     {TextType::Private, "private"},
    {TextType::Protected, "protected"},   {TextType::Public, "public"},
};

// The table is keyed by bool, so FunctionType's values are held here as bools.
constexpr TypeText<bool> kFunctionTypes[] = {
    {FunctionType::Fiber, "fiber"},
    {FunctionType::Thread, "thread"},
};

}  // namespace

std::string WireTypeText(WireType type) { return TextOf<WireType>(kWireTypes, type, "error"); }
std::vector<std::string> WireTypeChoices() { return ChoicesOf<WireType>(kWireTypes); }
WireType WireTypeFromText(const std::string& text) {
    // A text that no offered row holds, such as "wire" or "q-signal", gives the connector.
    return TypeOf<WireType>(kWireTypes, text, WireType::Connector);
}

std::string ActionTypeText(ActionType type) {
    return TextOf<ActionType>(kActionTypes, type, "unknown");
}
std::vector<std::string> ActionTypeChoices() { return ChoicesOf<ActionType>(kActionTypes); }
ActionType ActionTypeFromText(const std::string& text) {
    // Shown again through ActionTypeText, this value gives "unknown", since no row holds it.
    return TypeOf<ActionType>(kActionTypes, text, ActionType{4});
}

std::string TextTypeText(TextType type) { return TextOf<TextType>(kTextTypes, type, "unknown"); }
std::vector<std::string> TextTypeChoices() { return ChoicesOf<TextType>(kTextTypes); }
TextType TextTypeFromText(const std::string& text) {
    // Like the action types, this fallback shows again as "unknown".
    return TypeOf<TextType>(kTextTypes, text, TextType{6});
}

std::string FunctionTypeText(bool functionType) {
    return TextOf<bool>(kFunctionTypes, functionType, "thread");
}
std::vector<std::string> FunctionTypeChoices() { return ChoicesOf<bool>(kFunctionTypes); }
bool FunctionTypeFromText(const std::string& text) {
    return TypeOf<bool>(kFunctionTypes, text, FunctionType::Thread);
}

}  // namespace QN::ui
