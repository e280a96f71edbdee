#pragma once

#include <QHash>
#include <QSize>
#include <QString>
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
    QSize minimumTabSizeHint(int index) const override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool userSwitch_ = false;
    // The tab size of each caption in the bar's font. The bar asks for every tab's size each time
    // a tab comes or goes, so a thousand pages would otherwise shape a million captions.
    mutable QHash<QString, QSize> captionSizes_;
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

    // While one lives, pages added or freed lay the tab bar out once, when the last one goes,
    // instead of once a page (which grows with the square of the pages when a large project
    // opens or closes). The bar lays out every tab it shows on each tab that comes or goes, even
    // while it is hidden, so the tabs other than the current one are set invisible in the bar
    // meanwhile and all shown again at the end.
    class Batch {
    public:
        explicit Batch(ModulePageControl& control);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        ModulePageControl& control_;
    };

signals:
    void Changing(int leavingIndex);
    void Change(int newIndex);

private:
    // Every tab but the current one invisible in the bar, or all visible again.
    void HideOtherTabs();
    void ShowAllTabs();

    ModuleTabBar* bar_;
    int shownIndex_ = -1;
    int batches_ = 0;
    bool barHidden_ = false;
    bool tabsHidden_ = false;
};
