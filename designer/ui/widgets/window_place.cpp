#include "designer/ui/widgets/window_place.h"

#include "util/registry.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace {

QN::ui::WindowBounds BoundsOf(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// The frame the window manager draws around the window: none before it has framed it.
QN::ui::FrameMargins MarginsOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

}  // namespace

WindowPlace::WindowPlace(QWidget& window, std::string setting)
    : QObject(&window), window_(window), setting_(std::move(setting)) {
    window_.installEventFilter(this);
}

// The program sets the frame's corner and the window's own size; the window manager adds its
// frame only after the window is shown. So the corner is handed over as the frame's (the window
// manager puts the frame there, whatever it draws), the window first takes the outer size as its
// own, and once the frame is there, the size inside it.
void WindowPlace::Restore() {
    std::string text;
    QN::util::ReadRegistryValue(setting_, text);
    std::vector<QN::ui::WindowBounds> screens;
    if (const QScreen* primary = QApplication::primaryScreen())
        screens.push_back(BoundsOf(primary->availableGeometry()));
    for (const QScreen* screen : QApplication::screens())
        if (screen != QApplication::primaryScreen())
            screens.push_back(BoundsOf(screen->availableGeometry()));
    const QN::ui::WindowBounds outer =
        QN::ui::StartBounds(text, BoundsOf(window_.frameGeometry()), screens);
    window_.resize(outer.width, outer.height);
    // Before the window exists, a move places its frame; setGeometry would place the window's
    // own area there and push the title bar above it.
    if (QWindow* handle = window_.windowHandle())
        handle->setFramePosition(QPoint(outer.left, outer.top));
    else window_.move(outer.left, outer.top);
    restoredOuter_ = outer;
}

bool WindowPlace::Store() const {
    const QRect inner = window_.isMaximized() || window_.isMinimized() || window_.isFullScreen()
                            ? window_.normalGeometry()
                            : window_.geometry();
    return QN::util::WriteRegistryValue(
        setting_, QN::ui::FormatPosition(QN::ui::OuterBounds(BoundsOf(inner), MarginsOf(window_))),
        true);
}

void WindowPlace::FitRestoredBounds() {
    if (!restoredOuter_ || !window_.isVisible()) return;
    const QN::ui::FrameMargins margins = MarginsOf(window_);
    if (margins.None()) return;
    const QN::ui::WindowBounds inner = QN::ui::InnerBounds(*restoredOuter_, margins);
    const QPoint corner(restoredOuter_->left, restoredOuter_->top);
    restoredOuter_.reset();
    window_.resize(inner.width, inner.height);
    if (window_.frameGeometry().topLeft() != corner) window_.move(corner);
}

bool WindowPlace::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_ || !restoredOuter_) return false;
    // A size the program gave the window after the start's (a test's, a command line's) is the
    // one wanted: the frame must not take it back.
    if (event->type() == QEvent::Show &&
        window_.size() != QSize(restoredOuter_->width, restoredOuter_->height)) {
        restoredOuter_.reset();
        return false;
    }
    // The frame arrives with a move or a resize of the window, after it is shown. A window
    // manager that draws no frame never sends one: the outer bounds are then the window's own,
    // as set. Looked at once the window has handled the event.
    const QEvent::Type type = event->type();
    if (type == QEvent::Show ||
        (window_.isVisible() && (type == QEvent::Move || type == QEvent::Resize)))
        QTimer::singleShot(0, this, [this] { FitRestoredBounds(); });
    return false;
}
