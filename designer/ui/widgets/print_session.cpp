/*
 * Keeps the chosen printer and the page layout as process-wide state and runs print jobs through
 * PrintSession. BeginDocument sets up a printer device and opens a painter on it, NewPage moves
 * on, and EndDocument or AbortDocument closes the job. For the PDF choice a file is asked for
 * first, and one session writes all its documents into that file: later BeginDocument calls only
 * start a new page, and the painter stays open until the session is destroyed.
 */
#include "designer/ui/widgets/print_session.h"

#include "designer/ui/seams/ui_services.h"

#include <QPainter>
#include <QPrinter>

namespace QN::ui {

namespace {

std::string& ChosenPrinter() {
    // An empty name means nothing chosen yet; CurrentPrinter fills it at its first call.
    static std::string name;
    return name;
}

}  // namespace

std::vector<std::string> PrinterChoices() {
    auto names = Printers().PrinterNames();
    // With no printers the PDF writer is the only choice, so the list always has a front element.
    if (names.empty()) names.push_back(kPdfPrinter);
    return names;
}

const std::string& CurrentPrinter() {
    if (ChosenPrinter().empty()) ChosenPrinter() = PrinterChoices().front();
    return ChosenPrinter();
}

void SetCurrentPrinter(const std::string& name) { ChosenPrinter() = name; }

QPageLayout& CurrentPageLayout() {
    // A4 portrait with 10 mm margins until changed; every session uses this one layout.
    static QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                              QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    return layout;
}

PrintSession::PrintSession(const std::string& printer, const std::string& pdfFile)
    : printer_(printer), pdf_(printer == kPdfPrinter), pdfFile_(pdfFile) {}

PrintSession::~PrintSession() {
    if (painter_ && painter_->isActive()) painter_->end();
}

std::unique_ptr<PrintSession> PrintSession::ForCurrentPrinter() {
    std::string file;
    if (CurrentPrinter() == kPdfPrinter) {
        FileDialogOptions options;
        options.title = "Print to PDF File";
        options.filter = "PDF Files (*.pdf)|*.pdf|All Files (*)|*";
        options.defaultSuffix = "pdf";
        file = Dialogs().SaveFile(options);
        // A cancelled dialog gives no session.
        if (file.empty()) return nullptr;
    }
    return std::make_unique<PrintSession>(CurrentPrinter(), file);
}

QPainter* PrintSession::BeginDocument(const std::string& title) {
    // A PDF session's second and later documents start a new page of the same file with the same
    // painter.
    if (pdf_ && pdfStarted_) {
        device_->newPage();
        return painter_.get();
    }
    device_ = Printers().NewPrinter();
    if (pdf_) {
        device_->setOutputFormat(QPrinter::PdfFormat);
        device_->setOutputFileName(QString::fromStdString(pdfFile_));
    } else if (device_->outputFormat() == QPrinter::NativeFormat) {
        device_->setPrinterName(QString::fromStdString(printer_));
    }
    // A resolution of 0 or less keeps the device's own.
    if (resolution_ > 0) device_->setResolution(resolution_);
    device_->setPageLayout(CurrentPageLayout());
    device_->setDocName(QString::fromStdString(title));
    painter_ = std::make_unique<QPainter>();
    // On failure the painter is dropped and nullptr returned; NotStartedReason then gives the
    // message.
    if (!painter_->begin(device_.get())) {
        painter_.reset();
        return nullptr;
    }
    // Set only after the painter began, so a failed start is retried in full.
    pdfStarted_ = pdf_;
    return painter_.get();
}

std::string PrintSession::NotStartedReason() const {
    if (pdf_) return "The file " + pdfFile_ + " cannot be written.";
    return "The printer " + printer_ + " did not start the document.";
}

void PrintSession::NewPage() { device_->newPage(); }

void PrintSession::EndDocument() {
    // A PDF painter stays open for the session's later documents; the destructor ends it.
    if (!pdf_ && painter_) {
        painter_->end();
        painter_.reset();
    }
}

void PrintSession::AbortDocument() {
    // A PDF session or one with no open painter has nothing to abort.
    if (pdf_ || !painter_) return;
    device_->abort();
    painter_->end();
    painter_.reset();
}

}  // namespace QN::ui
