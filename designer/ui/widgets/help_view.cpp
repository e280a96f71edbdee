#include "designer/ui/widgets/help_view.h"

#include "designer/ui/app/guarded.h"
#include "designer/ui/app/ui_services.h"
#include "designer/ui/logic/mht.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

HelpView::HelpView(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setFrameShape(QFrame::NoFrame);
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

void HelpView::Navigate(const std::string& target) {
    target_ = target;
    const QString qtarget = QString::fromStdString(target);
    if (qtarget.startsWith("http://") || qtarget.startsWith("https://")) {
        setHtml(QString("<html><body style='font-family: sans-serif; margin: 24px'>"
                        "<h2>ORN Designer 2.0</h2>"
                        "<p>The online help is at <a href='%1'>%1</a>; the link opens your web "
                        "browser.</p>"
                        "<p>To read the help that comes with the designer, choose <b>local</b> for "
                        "<i>Help File</i> in the Designer Properties.</p></body></html>")
                    .arg(qtarget.toHtmlEscaped()));
        return;
    }
    if (QFileInfo(qtarget).suffix().compare("mht", Qt::CaseInsensitive) == 0) {
        QFile file(qtarget);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            setHtml(QString::fromStdString(QN::ui::HtmlFromMht(bytes.toStdString())));
        }
        return;
    }
    setSource(QUrl::fromLocalFile(qtarget));
}
