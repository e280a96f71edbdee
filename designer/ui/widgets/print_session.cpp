#include "designer/ui/widgets/print_session.h"

#include "designer/ui/seams/ui_services.h"
#include "platform/atomic_file.h"

#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>

namespace QN::ui {

namespace {

std::string& ChosenPrinter() {
    static std::string name;
    return name;
}

}  // namespace

// The PDF writer's output: every write goes on to the file replacement, which remembers a failed
// one (the writer itself never looks at what its writes return).
class PdfOutput : public QIODevice {
public:
    explicit PdfOutput(platform::FileReplacement& file) : file_(file) {
        open(QIODevice::WriteOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* bytes, qint64 size) override {
        return file_.Write(std::string_view(bytes, static_cast<std::size_t>(size))) ? size : -1;
    }

private:
    platform::FileReplacement& file_;
};

std::vector<std::string> PrinterChoices() {
    auto names = Printers().PrinterNames();
    if (names.empty()) names.push_back(kPdfPrinter);
    return names;
}

const std::string& CurrentPrinter() {
    if (ChosenPrinter().empty()) ChosenPrinter() = PrinterChoices().front();
    return ChosenPrinter();
}

void SetCurrentPrinter(const std::string& name) { ChosenPrinter() = name; }

QPageLayout& CurrentPageLayout() {
    static QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                              QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    return layout;
}

PrintSession::PrintSession(const std::string& printer, const std::string& pdfFile)
    : printer_(printer), pdf_(printer == kPdfPrinter), pdfFile_(pdfFile) {}

PrintSession::~PrintSession() {
    if (pdfOut_) Finish();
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
        if (file.empty()) return nullptr;
    }
    return std::make_unique<PrintSession>(CurrentPrinter(), file);
}

QPainter* PrintSession::BeginDocument(const std::string& title) {
    if (pdf_ && pdfStarted_) {
        page_->newPage();
        return painter_.get();
    }
    notStarted_.clear();
    if (pdf_) {
        // A FIFO, a device, a file the user may not write or a missing folder is refused here,
        // before anything waits on it or is written.
        auto file = std::make_unique<platform::FileReplacement>();
        if (!file->Open(pdfFile_)) {
            notStarted_ = platform::WriteFailureText(pdfFile_);
            return nullptr;
        }
        pdfOut_ = std::move(file);
        pdfDevice_ = std::make_unique<PdfOutput>(*pdfOut_);
        pdfWriter_ = std::make_unique<QPdfWriter>(pdfDevice_.get());
        pdfWriter_->setTitle(QString::fromStdString(title));
        pdfWriter_->setCreator(QString::fromStdString(title));
        if (resolution_ > 0) pdfWriter_->setResolution(resolution_);
        pdfWriter_->setPageLayout(CurrentPageLayout());
        page_ = pdfWriter_.get();
    } else {
        // A printer that went away since it was chosen is said to be gone: printing elsewhere in
        // its place would be a surprise, and a file written in its place could replace another.
        const std::vector<std::string> names = Printers().PrinterNames();
        if (std::find(names.begin(), names.end(), printer_) == names.end()) {
            notStarted_ = "The printer " + printer_ + " is not installed.";
            return nullptr;
        }
        device_ = Printers().NewPrinter();
        if (device_->outputFormat() == QPrinter::NativeFormat)
            device_->setPrinterName(QString::fromStdString(printer_));
        if (resolution_ > 0) device_->setResolution(resolution_);
        device_->setPageLayout(CurrentPageLayout());
        device_->setDocName(QString::fromStdString(title));
        page_ = device_.get();
    }
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(page_)) {
        painter_.reset();
        if (pdf_) {
            pdfWriter_.reset();
            pdfDevice_.reset();
            pdfOut_.reset();
        }
        return nullptr;
    }
    pdfStarted_ = pdf_;
    return painter_.get();
}

std::string PrintSession::NotStartedReason() const {
    if (!notStarted_.empty()) return notStarted_;
    if (pdf_) return "The file " + pdfFile_ + " cannot be written.";
    return "The printer " + printer_ + " did not start the document.";
}

void PrintSession::NewPage() { page_->newPage(); }

void PrintSession::EndDocument() {
    if (!pdf_ && painter_) {
        painter_->end();
        painter_.reset();
    }
}

void PrintSession::AbortDocument() {
    if (pdf_ || !painter_) return;
    device_->abort();
    painter_->end();
    painter_.reset();
}

std::string PrintSession::Finish() {
    if (!pdfOut_) return {};
    // The PDF's end (its cross-reference table and trailer) is written as its painter ends.
    const bool ended = !painter_ || !painter_->isActive() || painter_->end();
    painter_.reset();
    pdfWriter_.reset();
    pdfDevice_.reset();
    const std::unique_ptr<platform::FileReplacement> file = std::move(pdfOut_);
    pdfStarted_ = false;
    if (ended && file->Commit()) return {};
    return platform::WriteFailureText(pdfFile_);
}

}  // namespace QN::ui
