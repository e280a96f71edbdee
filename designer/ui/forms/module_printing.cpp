/*
 * Prints a module's diagram or its code texts through a PrintSession, one document per print-out,
 * then ends the print command. The diagram path draws a title band and a footer band, renders the
 * module into an off-screen image at screen scale and scales that image into the page's diagram
 * box. Any failure there is caught, the document is aborted and a box names the module. The code
 * path lays the text out in a QTextDocument and paints it page by page, throwing when the document
 * cannot start. The Now functions open a session on the current printer, print once and call
 * FinishPrint.
 */
#include "designer/ui/forms/module_printing.h"

#include "designer/model/canvas.h"
#include "designer/model/orn_designer_common.h"
#include "designer/ui/seams/ui_services.h"
#include "designer/ui/logic/print_layout.h"
#include "designer/ui/widgets/painter_canvas.h"
#include "platform/ui_hooks.h"
#include "util/cursor_swapper.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QFontMetrics>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>

#include <stdexcept>

namespace QN::ui {

namespace {

// Text on the page is sized in device pixels, 10 points at the printer's resolution, so that it
// keeps its size whatever the resolution.
QFont PageFont(const QPaintDevice& page, const char* family) {
    QFont font(family);
    // At 600 dpi this gives 600 * 10 / 72 = 83 pixels and at 72 dpi 10 pixels; below about 58 dpi
    // the result would fall under 8, so 8 is used instead.
    font.setPixelSize(std::max(8, page.logicalDpiY() * 10 / 72));
    return font;
}

// Draws text with its top-left corner at (x, y), clipped to the band.
void DrawBandText(QPainter& painter, const PageBox& band, int x, int y, const QString& text) {
    // The clip is set between save and restore so that it does not reach any later drawing.
    painter.save();
    painter.setClipRect(QRect(band.left, band.top, band.Width(), band.Height()));
    // drawText takes the baseline, so adding the ascent puts the top of the text at y.
    painter.drawText(x, y + painter.fontMetrics().ascent(), text);
    painter.restore();
}

// An internal exception that carries the reason. It is not a std::exception, so it reaches only
// its own handler.
struct PrintFailed {
    std::string reason;
};

// The box's text keeps its first line as it always was; the reason follows below it.
std::string PrintFailedText(const std::string& document, const std::string& reason) {
    // For example, module "Adder" with reason "Out of paper" gives "Printing failed: Adder", a
    // blank line, then "Out of paper". With an empty reason only the first line remains.
    return "Printing failed: " + document + (reason.empty() ? "" : "\n\n" + reason);
}

}  // namespace

void PrintDiagram(PrintSession& session, const Designer::Module& module, const StatusText& status) {
    // The hourglass cursor is held for the whole function, including the catch handlers and the
    // final status.
    util::CursorSwapper hourglass(platform::crHourGlass);
    try {
        if (status) status("Printing(" + session.PrinterName() + "): " + module.name);
        platform::ProcessMessages();
        QPainter* painter = session.BeginDocument(module.name);
        // A null painter means the session could not start the document; the session's reason goes
        // into the box.
        if (!painter) throw PrintFailed{session.NotStartedReason()};
        const QPaintDevice& page = *painter->device();
        const auto& b = module.bounds;
        // The module bounds are passed as four coordinates with the page size. The result holds
        // the title, footer and diagram boxes and the grown bounds.
        const DiagramPageLayout layout =
            LayoutDiagramPage({b.topLeft.x, b.topLeft.y, b.bottomRight.x, b.bottomRight.y},
                              page.width(), page.height());
        painter->setFont(PageFont(page, "DejaVu Sans"));
        painter->setPen(Qt::black);
        painter->setBrush(Qt::NoBrush);
        // The metrics are taken after setFont, so all centring below measures text in the page
        // font.
        const QFontMetrics metrics = painter->fontMetrics();

        const QString title = QString::fromStdString(module.name);
        DrawBandText(*painter, layout.title,
                     CentredTextLeft(layout.title, metrics.horizontalAdvance(title)),
                     TitleTextTop(layout.title, metrics.height()), title);
        const QString date = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
        const QString footer =
            QString::fromStdString(Designer::GetCopyright() + "      Design Printed ") + date;
        DrawBandText(*painter, layout.footer,
                     CentredTextLeft(layout.footer, metrics.horizontalAdvance(footer)),
                     FooterTextTop(layout.footer, metrics.height()), footer);

        // The diagram at screen size, without grid dots, its top-left corner the grown bounds'.
        QImage picture(layout.bounds.Width(), layout.bounds.Height(), QImage::Format_RGB32);
        // A null image raises PrintFailed with the requested size in the message, and nothing is
        // drawn into the diagram box.
        if (picture.isNull())
            throw PrintFailed{"There is no memory for a picture of " +
                              std::to_string(layout.bounds.Width()) + " x " +
                              std::to_string(layout.bounds.Height()) + " pixels."};
        // A new QImage's pixels are uninitialised, so the background must be filled first.
        picture.fill(Qt::white);
        {
            QPainterCanvas canvas(&picture);
            // Scale 1.0, with the grown bounds' top-left as origin, maps that corner to pixel (0,
            // 0) of the picture.
            const Designer::ViewTransform view(1.0, {layout.bounds.left, layout.bounds.top},
                                               &Designer::IdentityMatrix);
            // The module is const here, and drawing may update cached geometry, so the drawing
            // works on a copy.
            Designer::Module copy = module;  // drawing may refresh cached geometry
            copy.Draw(&canvas, view);
            // The inner block ends the canvas and destroys it before the picture is scaled onto
            // the page.
            canvas.End();
        }
        const PageBox& d = layout.diagram;
        painter->drawImage(QRect(d.left, d.top, d.Width(), d.Height()), picture);
        session.EndDocument();
    } catch (const PrintFailed& failed) {
        // Every failure path aborts the document before the box is shown, so the session is not
        // left with an open document.
        session.AbortDocument();
        Dialogs().ShowMessage("", PrintFailedText(module.name, failed.reason));
    } catch (const std::exception& e) {
        session.AbortDocument();
        Dialogs().ShowMessage("", PrintFailedText(module.name, e.what()));
    } catch (...) {
        session.AbortDocument();
        Dialogs().ShowMessage("", PrintFailedText(module.name, ""));
    }
    if (status) status(Designer::GetProductName());
}

// Unlike PrintDiagram, a failed start throws std::runtime_error carrying the full message text and
// leaves the handling to the caller.
void PrintCodeText(PrintSession& session, const QString& text, const std::string& title) {
    QPainter* painter = session.BeginDocument(title);
    if (!painter) throw std::runtime_error(PrintFailedText(title, session.NotStartedReason()));
    const QPaintDevice& pageDevice = *painter->device();
    QTextDocument document;
    const QFont font = PageFont(pageDevice, "DejaVu Sans Mono");
    document.setDefaultFont(font);
    QTextOption option = document.defaultTextOption();
    // A tab stop comes every four space widths of the monospace font.
    option.setTabStopDistance(4 * QFontMetricsF(font).horizontalAdvance(' '));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setPlainText(text);
    const QSizeF page(pageDevice.width(), pageDevice.height());
    // With the page size set to the device's pixel size, pageCount and the page breaks match the
    // printed pages.
    document.setPageSize(page);
    for (int i = 0; i < document.pageCount(); ++i) {
        // Every page except the first needs a page feed first.
        if (i > 0) session.NewPage();
        painter->save();
        // For example, with a page height of 3300 the third page (i = 2) covers document y from
        // 6600 to 9900. Shifting it up by 6600 draws it at the top of the sheet.
        painter->translate(0, -i * page.height());
        document.drawContents(painter, QRectF(0, i * page.height(), page.width(), page.height()));
        painter->restore();
    }
    session.EndDocument();
}

bool FinishPrint(PrintSession& session, const StatusText& status) {
    // Finish returns an empty string on success, otherwise the reason.
    const std::string failed = session.Finish();
    if (failed.empty()) return true;
    if (status) status(failed);
    Dialogs().ShowMessage("", PrintFailedText(session.PdfFile(), failed));
    return false;
}

void PrintDiagramNow(const Designer::Module& module, const StatusText& status) {
    // When no session is available, nothing is printed and no box is shown.
    if (auto session = PrintSession::ForCurrentPrinter()) {
        PrintDiagram(*session, module, status);
        FinishPrint(*session, status);
    }
}

void PrintCodeTextNow(const QString& text, const std::string& title) {
    if (auto session = PrintSession::ForCurrentPrinter()) {
        PrintCodeText(*session, text, title);
        // Code texts report no progress, so no status is passed.
        FinishPrint(*session, nullptr);
    }
}

}  // namespace QN::ui
