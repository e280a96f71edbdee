#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>

class QWidget;

namespace QN::monkey {

// The monkey's hands: one random action a user could take on the designer's window, chosen from
// what the window shows now and done with real input events (mouse and keys to the widgets that
// a user would reach). Boxes and dialogs that an action opens are answered by the ModalAnswerer.
class Monkey {
public:
    // begin says a new action; note adds what happened within it.
    Monkey(std::mt19937& random, std::function<void(const std::string&)> begin,
           std::function<void(const std::string&)> note);

    // Chooses one action, says it (begin) and does it.
    void Act();

private:
    int Below(int n);
    bool Chance(int percent) { return Below(100) < percent; }
    void Say(const std::string& text) { begin_(text); }
    void Note(const std::string& text) { note_(text); }

    void ClickMainButton();
    void PressShortcut();
    void ClickEditorTool();
    void ClickDiagram();
    void DragOnDiagram();
    void KeyOnDiagram();
    void ClickTreeNode();
    void EditProperty();
    void ClickEllipsis();
    void SwitchMainPage();
    void SwitchEditorPage();
    void ClickPalette();
    void TypeCode();

    std::mt19937& random_;
    std::function<void(const std::string&)> begin_;
    std::function<void(const std::string&)> note_;
};

}  // namespace QN::monkey
