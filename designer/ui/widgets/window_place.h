#pragma once

#include "designer/ui/logic/captions.h"

#include <QObject>

#include <optional>
#include <string>

class QWidget;

// A main window's place on the desktop, kept in a setting as its outer bounds ("left top width
// height", frame included): at the start the stored bounds, or the window's own size where none
// are stored, are brought inside the available area of a screen, so that the title bar and the
// status bar can be reached; at the end the bounds are stored again. The frame the window manager
// draws is known only once the window is shown, so the size inside it is set then.
class WindowPlace : public QObject {
    Q_OBJECT

public:
    // setting: the registry path of the value ("...\\position").
    WindowPlace(QWidget& window, std::string setting);

    // Places the window, before it is shown.
    void Restore();
    // Stores where the window is (its normal bounds when maximised or minimised); false when the
    // setting could not be written.
    [[nodiscard]] bool Store() const;
    const std::string& Setting() const { return setting_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sets the window's own area so that, with the frame it has now, the outer bounds are the
    // restored ones; done once a frame is there.
    void FitRestoredBounds();

    QWidget& window_;
    std::string setting_;
    // The outer bounds the start asked for, until the window manager's frame is known.
    std::optional<QN::ui::WindowBounds> restoredOuter_;
};
