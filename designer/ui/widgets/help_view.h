#pragma once

#include <QTextBrowser>

#include <string>

// The Home page's help: a local page (HTML, or the HTML part of a web archive) shown in place, or,
// for the online help, a short page whose link opens the desktop's browser. No web engine.
class HelpView : public QTextBrowser {
    Q_OBJECT

public:
    explicit HelpView(QWidget* parent = nullptr);

    // Shows a local file or an address; remembers it as the target.
    void Navigate(const std::string& target);
    const std::string& Target() const { return target_; }

private:
    QString OnlinePage(const QString& address) const;

    std::string target_;
};
