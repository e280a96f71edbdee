#pragma once

#include <QTabBar>
#include <QTabWidget>

#include <string>

class TTabSheet;

// The tab bar of the main window's pages, drawn by the program: the active tab on its own
// background in red bold text, the others in black regular text.
class ModuleTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit ModuleTabBar(QWidget* parent = nullptr);
    // True while a switch the user started (mouse, keys, wheel) is being delivered.
    bool UserSwitch() const { return userSwitch_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize tabSizeHint(int index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool userSwitch_ = false;
};

// The page control: page 0 is the Home page, every other page a module page (a TTabSheet).
// Changing and Change are emitted only when the user switches pages; activating or removing a
// page from code emits neither.
class ModulePageControl : public QTabWidget {
    Q_OBJECT

public:
    explicit ModulePageControl(QWidget* parent = nullptr);

    TTabSheet* Page(int index) const;
    TTabSheet* ActivePage() const { return Page(currentIndex()); }
    int PageCount() const { return count(); }
    // Adds a page with the sheet's caption as its tab text; does not activate it.
    int AddPage(TTabSheet* sheet);
    // Makes the page active without Changing or Change.
    void ActivatePage(int index);
    // Removes and frees the page (its editor with it) without Changing or Change.
    void FreePage(int index);

signals:
    void Changing(int leavingIndex);
    void Change(int newIndex);

private:
    ModuleTabBar* bar_;
    int shownIndex_ = -1;
};
