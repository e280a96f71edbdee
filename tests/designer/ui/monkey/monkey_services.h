#pragma once

#include "designer/ui/seams/ui_services.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace QN::monkey {

// The seams as the monkey's window has them: message boxes and the designer's own dialogs are the
// real ones (answered through the event loop), while the file choosers answer from the monkey's
// own random choice of a path in its folder, nothing outside is started and printing goes into
// PDF files there. A file chooser is the desktop's, not the designer's, and offscreen it could
// wait for ever.
class MonkeyDialogs : public ui::IDialogs {
public:
    MonkeyDialogs(std::string folder, std::mt19937& random,
                  std::function<void(const std::string&)> note);

    ui::Answer Ask(const std::string& text, ui::Buttons buttons) override;
    void ShowError(const std::string& text) override;
    void ShowMessage(const std::string& caption, const std::string& text) override;
    std::vector<std::string> OpenFiles(const ui::FileDialogOptions& options) override;
    std::string SaveFile(const ui::FileDialogOptions& options) override;
    std::string BrowseFolder(const std::string& caption, const std::string& folder) override;
    int ExecModal(QDialog& dialog) override;

private:
    std::string Choose(const std::vector<std::string>& choices, const std::string& what);

    std::string folder_;
    std::mt19937& random_;
    std::function<void(const std::string&)> note_;
    std::unique_ptr<ui::IDialogs> real_;
};

// Installs the monkey's seams; the ones before come back when the object goes.
class MonkeyServices {
public:
    MonkeyServices(const std::string& folder, std::mt19937& random,
                   std::function<void(const std::string&)> note);
    ~MonkeyServices();
    MonkeyServices(const MonkeyServices&) = delete;
    MonkeyServices& operator=(const MonkeyServices&) = delete;

private:
    ui::UiServices saved_;
};

}  // namespace QN::monkey
