/*
 * Shows help pages in a QTextBrowser. Navigate records the target and picks by its kind: a
 * generated page for web addresses, the HTML taken from a web archive, or a local file through
 * setSource. Clicks go to the constructor's handler rather than the browser's own link following.
 * Web and mail links go to the desktop, while other links stay in the view.
 */
#include "designer/ui/widgets/help_view.h"

#include "designer/ui/seams/guarded.h"
#include "designer/ui/seams/ui_services.h"
#include "designer/ui/logic/mht.h"
#include "designer/model/bundled_tools.h"
#include "platform/file_read.h"

#include <QFileInfo>
#include <QUrl>

HelpView::HelpView(QWidget* parent) : QTextBrowser(parent) {
    // Without this every click would be followed by the browser itself; with it each one arrives
    // at the anchorClicked handler below.
    setOpenLinks(false);
    setFrameShape(QFrame::NoFrame);
    document()->setDocumentMargin(14);
    connect(this, &QTextBrowser::anchorClicked, this, QN::ui::Guarded([this](const QUrl& url) {
                if (url.scheme() == "http" || url.scheme() == "https" || url.scheme() == "mailto") {
                    QN::ui::Shell().OpenUrl(url.toString().toStdString());
                } else if (url.isRelative() && url.hasFragment() && url.path().isEmpty()) {
                    scrollToAnchor(url.fragment());
                } else {
                    setSource(source().resolved(url));
                }
            }));
}

// The online help opens in the desktop's browser; the page says so, and shows the short guide
// that comes with the designer below the link when it is installed beside the program.
QString HelpView::OnlinePage(const QString& address) const {
    QString guide;
    if (const std::optional<std::string> bytes =
            QN::platform::ReadFileBytes(QN::Designer::DesignerDataFolder() + "Help/help.html")) {
        const QString html = QString::fromStdString(*bytes);
        // The guide is the text between the body tag's closing ">" and the last "</body>". If
        // either is missing, the guide stays empty and a heading is shown instead.
        const qsizetype start = html.indexOf("<body");
        const qsizetype open = start < 0 ? -1 : html.indexOf('>', start);
        const qsizetype end = html.lastIndexOf("</body>");
        if (open >= 0 && end > open) guide = html.mid(open + 1, end - open - 1);
    }
    return QString(
               "<html><body style='font-family: sans-serif'>"
               "<p style='background: #eef3fb; padding: 6px'>The full help is online at "
               "<a href='%1'>%1</a>; the link opens your web browser.</p>%2</body></html>")
        .arg(address.toHtmlEscaped(),
             guide.isEmpty() ? QString("<h1>ORN Designer 2.0</h1>") : guide);
}

void HelpView::Navigate(const std::string& target) {
    target_ = target;
    const QString qtarget = QString::fromStdString(target);
    if (qtarget.startsWith("http://") || qtarget.startsWith("https://")) {
        setHtml(OnlinePage(qtarget));
        return;
    }
    if (QFileInfo(qtarget).suffix().compare("mht", Qt::CaseInsensitive) == 0) {
        // An archive is read whole and its HTML part shown. If the file cannot be read, the view
        // keeps its previous content while Target already names the new file.
        if (const std::optional<std::string> bytes = QN::platform::ReadFileBytes(target))
            setHtml(QString::fromStdString(QN::ui::HtmlFromMht(*bytes)));
        return;
    }
    setSource(QUrl::fromLocalFile(qtarget));
}
