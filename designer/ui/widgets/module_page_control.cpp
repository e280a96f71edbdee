/*
 * Implements the main window's page tabs. ModuleTabBar paints its own tabs, caches caption sizes,
 * and flags switches the user starts with the mouse, keys or wheel. ModulePageControl uses that
 * flag to emit Changing and Change only for those switches. Its own page operations block its
 * signals and keep shownIndex_ in step with the current tab. Batch, counted in batches_, hides the
 * bar and every tab but the current one, so many pages can come or go with one layout at the end;
 * only the outermost Batch acts.
 */
#include "designer/ui/widgets/module_page_control.h"

#include "designer/ui/seams/guarded.h"
#include "designer/ui/widgets/tab_sheet.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionTab>

ModuleTabBar::ModuleTabBar(QWidget* parent) : QTabBar(parent) {
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(9);
    setFont(bold);
    setDrawBase(true);
    setExpanding(false);
}

QSize ModuleTabBar::tabSizeHint(int index) const {
    const QString text = tabText(index);
    auto size = captionSizes_.constFind(text);
    if (size == captionSizes_.constEnd()) {
        const QFontMetrics metrics(font());
        // Sizes are keyed by caption, so pages with the same caption share an entry. Width is the
        // text plus 28 px, at least 72; height is a line plus 12. Example: a 100 px caption gives
        // 128 wide.
        size = captionSizes_.insert(
            text, QSize(std::max(72, metrics.horizontalAdvance(text) + 28), metrics.height() + 12));
    }
    return *size;
}

// Without eliding, the least a tab takes is its whole caption; the bar's own answer puts the
// caption aside and back to find that out.
QSize ModuleTabBar::minimumTabSizeHint(int index) const {
    return elideMode() == Qt::ElideNone ? tabSizeHint(index) : QTabBar::minimumTabSizeHint(index);
}

void ModuleTabBar::changeEvent(QEvent* event) {
    // Cached sizes were measured in the old font, so a font change empties the cache.
    if (event->type() == QEvent::FontChange) captionSizes_.clear();
    QTabBar::changeEvent(event);
}

// Each tab on its background (the active one lighter and lifted), its caption centred, clipped.
void ModuleTabBar::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (int i = 0; i < count(); ++i) {
        const bool active = i == currentIndex();
        QRect r = tabRect(i);
        if (!r.intersects(event->rect())) continue;
        // Inactive tabs start 2 px lower, so the active one stands above them.
        if (!active) r.adjust(0, 2, 0, 0);
        QLinearGradient ground(r.topLeft(), r.bottomLeft());
        ground.setColorAt(0, active ? QColor(255, 255, 255) : QColor(226, 230, 238));
        ground.setColorAt(1, active ? QColor(236, 242, 252) : QColor(200, 206, 218));
        painter.setPen(QColor(150, 158, 172));
        painter.setBrush(ground);
        painter.drawRoundedRect(r.adjusted(0, 0, -1, 2), 3, 3);
        QFont f = font();
        f.setBold(active);
        painter.setFont(f);
        painter.setPen(active ? QColor(Qt::red) : QColor(Qt::black));
        QString text = tabText(i);
        // AddPage doubled each "&" so the bar shows no mnemonic; the single "&" is restored here
        // for drawing.
        text.replace("&&", "&");
        const QFontMetrics metrics(f);
        // Centred by hand. A caption wider than its tab gets a negative offset and is cut by the
        // clip rectangle.
        const int x = r.left() + (r.width() - metrics.horizontalAdvance(text)) / 2;
        const int y = r.top() + (r.height() - metrics.height()) / 2;
        painter.save();
        painter.setClipRect(r);
        painter.drawText(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop, text);
        painter.restore();
    }
}

void ModuleTabBar::mousePressEvent(QMouseEvent* event) {
    // The flag is set only while the base handler runs, so any tab change it causes reaches the
    // control's currentChanged handler with the flag on.
    userSwitch_ = true;
    QTabBar::mousePressEvent(event);
    userSwitch_ = false;
}

void ModuleTabBar::keyPressEvent(QKeyEvent* event) {
    userSwitch_ = true;
    QTabBar::keyPressEvent(event);
    userSwitch_ = false;
}

void ModuleTabBar::wheelEvent(QWheelEvent* event) {
    userSwitch_ = true;
    QTabBar::wheelEvent(event);
    userSwitch_ = false;
}

ModulePageControl::ModulePageControl(QWidget* parent)
    : QTabWidget(parent), bar_(new ModuleTabBar(this)) {
    setTabBar(bar_);
    setDocumentMode(false);
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // shownIndex_ holds the page current before this change, which Changing reports as the one
        // being left.
        const int leaving = shownIndex_;
        shownIndex_ = index;
        if (!bar_->UserSwitch()) return;
        QN::ui::Guard([&] {
            emit Changing(leaving);
            emit Change(index);
        });
    });
}

TTabSheet* ModulePageControl::Page(int index) const {
    return index < 0 ? nullptr : qobject_cast<TTabSheet*>(widget(index));
}

int ModulePageControl::AddPage(TTabSheet* sheet) {
    // With signals blocked, the currentChanged handler does not run when the first page becomes
    // current, so shownIndex_ is set by hand.
    const QSignalBlocker blocker(this);
    QString text = QString::fromStdString(sheet->Caption);
    // A single "&" would become a mnemonic marker; doubled, it shows as itself.
    text.replace("&", "&&");
    const int index = addTab(sheet, text);
    shownIndex_ = currentIndex();
    // While other tabs are hidden, a new page stays hidden unless it became current.
    if (tabsHidden_ && index != currentIndex()) bar_->setTabVisible(index, false);
    return index;
}

void ModulePageControl::ActivatePage(int index) {
    const QSignalBlocker blocker(this);
    const int leaving = currentIndex();
    // The bar makes no invisible tab current: the one coming is shown, the one going hidden.
    if (tabsHidden_) bar_->setTabVisible(index, true);
    setCurrentIndex(index);
    shownIndex_ = currentIndex();
    // leaving is -1 when no page was current, and nothing is hidden when the index was already
    // current.
    if (tabsHidden_ && leaving != currentIndex() && leaving >= 0)
        bar_->setTabVisible(leaving, false);
}

void ModulePageControl::FreePage(int index) {
    // The sheet is taken before removal, since afterwards the index would name another page.
    TTabSheet* sheet = Page(index);
    // The bar picks the next current tab among the visible ones.
    if (index == currentIndex()) ShowAllTabs();
    {
        const QSignalBlocker blocker(this);
        removeTab(index);
        shownIndex_ = currentIndex();
    }
    // Deleted only after removeTab, when the tab widget no longer holds the sheet.
    delete sheet;
}

void ModulePageControl::HideOtherTabs() {
    tabsHidden_ = true;
    for (int i = 0; i < count(); ++i)
        if (i != currentIndex()) bar_->setTabVisible(i, false);
}

void ModulePageControl::ShowAllTabs() {
    if (!tabsHidden_) return;
    tabsHidden_ = false;
    for (int i = 0; i < count(); ++i) bar_->setTabVisible(i, true);
}

// A tab bar that is not visible only marks its layout dirty when a tab comes or goes, and lays
// itself out once when it is shown again.
ModulePageControl::Batch::Batch(ModulePageControl& control) : control_(control) {
    // Only the outermost Batch acts; nested ones only count. Example: two nested Batches raise
    // batches_ to 2, and the bar is restored when the second destructor brings it back to 0.
    if (control_.batches_++ != 0) return;
    // A bar that is already hidden is left alone. barHidden_ records whether this Batch hid it, so
    // the destructor shows only what it hid.
    if (control_.bar_->isVisible()) {
        control_.bar_->setUpdatesEnabled(false);
        control_.bar_->hide();
        control_.barHidden_ = true;
    }
    control_.HideOtherTabs();
}

ModulePageControl::Batch::~Batch() {
    if (--control_.batches_ != 0) return;
    // The tabs are made visible again before the bar is shown, so the single layout when it is
    // shown covers all of them.
    control_.ShowAllTabs();
    if (control_.barHidden_) {
        control_.barHidden_ = false;
        control_.bar_->show();
        control_.bar_->setUpdatesEnabled(true);
    }
}
