/*
 * Builds a modal warning box for a question about many files, and sizes and places it on the
 * screen when it is shown. The constructor splits the text into a question line, the file lines
 * and an explanation. It lays these out with an icon and one button for each choice, and keeps the
 * clicked button's index in choice_. choice_ starts as the last index and goes back to it on
 * rejection. showEvent calls FitToScreen before the base class shows the window, so the list's
 * height and the box's place come from the finished layout and the current screen.
 */
#include "designer/ui/widgets/file_list_question.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Room left for the window manager's title bar and frame, which the box's own size leaves out.
constexpr int kFrameAllowance = 64;
// The list shows at least this many files before it scrolls, screen permitting.
constexpr int kFewestRows = 3;
// The widest the box grows on its own; longer paths scroll sideways.
constexpr int kWidestBox = 760;

// Plain text makes a path containing markup characters show as typed. Word wrap lets the label's
// height follow the width FitToScreen picks.
QLabel* TextLabel(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The height the layout wants at that width.
int HeightAt(const QLayout& layout, int width) {
    // Word-wrapped labels make the height depend on the width, so the layout is asked at that
    // width when it can answer; otherwise its size hint's height is used.
    return layout.hasHeightForWidth() ? layout.totalHeightForWidth(width)
                                      : layout.totalSizeHint().height();
}

}  // namespace

FileListQuestion::FileListQuestion(QWidget* parent, const QString& title, const QString& text,
                                   const QStringList& buttons)
    : QDialog(parent) {
    setObjectName("FileListQuestion");
    setWindowTitle(title);
    setModal(true);
    setAccessibleDescription(text);

    // Example: "Overwrite?\na.c\nb.c\n\nYes keeps…" gives head "Overwrite?\na.c\nb.c" and tail
    // "Yes keeps…". With no empty line, the whole text is head and there is no tail.
    const qsizetype split = text.indexOf("\n\n");
    const QString head = split < 0 ? text : text.left(split);
    const QString tail = split < 0 ? QString() : text.mid(split + 2);
    QStringList lines = head.split('\n');
    // The first head line is the question and the rest become list rows. An empty text still
    // yields one empty question line and no files.
    const QString question = lines.takeFirst();

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    top->addWidget(TextLabel(this, question), 1);
    layout->addLayout(top);

    // Stretch 1, given when the list is added below, gives the list any height the box has beyond
    // the other rows.
    files_ = new QListWidget(this);
    files_->setObjectName("FileList");
    files_->addItems(lines);
    files_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    files_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    files_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(files_, 1);
    if (!tail.isEmpty()) layout->addWidget(TextLabel(this, tail));

    auto* box = new QDialogButtonBox(this);
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* button = box->addButton(buttons[i], QDialogButtonBox::ActionRole);
        // Each button's lambda captures its own index; a click stores it and accepts the dialog.
        connect(button, &QPushButton::clicked, this, [this, i] {
            choice_ = i;
            accept();
        });
        // The last button is the default, so Return picks it, and it has the focus from the start.
        if (i + 1 == buttons.size()) {
            button->setDefault(true);
            button->setFocus();
        }
    }
    layout->addWidget(box);
    // Preset so Choice has an answer before any click. Rejection, by Escape or by closing the
    // window, sets the same last index again. With no buttons, both give -1.
    choice_ = static_cast<int>(buttons.size()) - 1;
    connect(this, &QDialog::rejected, this,
            [this, last = static_cast<int>(buttons.size()) - 1] { choice_ = last; });
}

void FileListQuestion::showEvent(QShowEvent* event) {
    FitToScreen();
    QDialog::showEvent(event);
}

void FileListQuestion::FitToScreen() {
    // The parent's screen is used so the box appears where its parent is; without a parent, the
    // primary screen is used.
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen();
    const QRect room = screen->availableGeometry();
    // A row is at least one font line tall, so a first row that reports less still gets a usable
    // height.
    const int rowHeight = std::max(files_->sizeHintForRow(0), fontMetrics().height());
    const int frame = 2 * files_->frameWidth();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, files_);
    // The height that shows every file at once: rows, the frame on both sides, and room for a
    // horizontal scroll bar. Example: 20 px rows, 40 files, 1 px frame and a 16 px bar give 800 +
    // 2 + 16 = 818.
    const int whole = rowHeight * files_->count() + frame + scrollBar;

    // The larger of the box's natural width and the widest path plus frame, bar and 40 px, but
    // never wider than kWidestBox or the screen less the frame allowance.
    const int width = std::min(
        {room.width() - kFrameAllowance, kWidestBox,
         std::max(sizeHint().width(), files_->sizeHintForColumn(0) + frame + scrollBar + 40)});
    // The list is first pinned at three rows, and the layout is activated, so that others is what
    // every row but the list needs at this width.
    files_->setFixedHeight(rowHeight * kFewestRows + frame + scrollBar);
    layout()->activate();
    const int others = HeightAt(*layout(), width) - files_->height();
    // Height the screen leaves for the list. Example: 1040 px available, 64 allowance and others
    // 200 give 776.
    const int left = room.height() - kFrameAllowance - others;
    // Three rows, or fewer when the screen is too short, but never below zero.
    const int fewest = std::min(rowHeight * kFewestRows + frame + scrollBar, std::max(left, 0));
    // The list takes all its rows if they fit, otherwise left. The max keeps the upper bound at or
    // above the lower one. In the example, 818 is clamped to 776 and the list scrolls.
    files_->setFixedHeight(std::clamp(whole, fewest, std::max(left, fewest)));
    layout()->activate();
    // The box's height follows from the final list height at the chosen width.
    resize(width, HeightAt(*layout(), width));
    // Placed on the screen whole, over its parent where it fits.
    QRect placed(QPoint(), size());
    placed.moveCenter(parentWidget() ? parentWidget()->window()->geometry().center()
                                     : room.center());
    // The top stays at least half the frame allowance below the screen's top, leaving room for the
    // title bar, and the bottom stays on the screen.
    placed.moveTop(std::clamp(placed.top(), room.top() + kFrameAllowance / 2,
                              std::max(room.top(), room.bottom() - placed.height())));
    // Across the width, the box is kept between the screen's left and right edges.
    placed.moveLeft(std::clamp(placed.left(), room.left(),
                               std::max(room.left(), room.right() - placed.width())));
    move(placed.topLeft());
}
