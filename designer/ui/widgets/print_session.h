#pragma once

#include <QPageLayout>

#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPrinter;

// The printer the window prints on, and one print command's documents on it. Shared by every
// window that prints (the designer's and the trace viewer's), so it sits below the forms.
namespace QN::ui {

// The entry that stands for a PDF file where no printer is installed.
inline constexpr const char* kPdfPrinter = "PDF file";

// The installed printers' names, or the PDF-file entry alone when there are none.
std::vector<std::string> PrinterChoices();
// The printer the next print-out goes to (the print dialog's choice), and its page set-up.
const std::string& CurrentPrinter();
void SetCurrentPrinter(const std::string& name);
QPageLayout& CurrentPageLayout();

// One print command: each document on a printer is a job of its own; on the PDF-file entry all
// documents of the command go into one file, each starting on a new page.
class PrintSession {
public:
    // pdfFile is used only for the PDF-file entry.
    PrintSession(const std::string& printer, const std::string& pdfFile);
    ~PrintSession();
    PrintSession(const PrintSession&) = delete;
    PrintSession& operator=(const PrintSession&) = delete;

    // A session on the current printer; asks for the file of the PDF-file entry, and gives null
    // when the user cancels that.
    static std::unique_ptr<PrintSession> ForCurrentPrinter();

    const std::string& PrinterName() const { return printer_; }
    // The file the PDF-file entry writes; empty for a printer.
    const std::string& PdfFile() const { return pdfFile_; }
    // The resolution the next document's page is laid out in (dots per inch), for a page drawn
    // as on a screen; 0, the default, keeps the printer's own.
    void SetResolution(int dotsPerInch) { resolution_ = dotsPerInch; }
    // Begins a document (its title the printer job's name) on a printer of its own, or on the
    // next page of the PDF file; null when the printer refused. The painter's device is the page.
    QPainter* BeginDocument(const std::string& title);
    // Why BeginDocument gave null, for the user: the file it could not write or the printer.
    std::string NotStartedReason() const;
    void NewPage();
    void EndDocument();
    // Drops a document that failed; what went to a PDF file stays.
    void AbortDocument();

private:
    std::string printer_;
    bool pdf_ = false;
    std::string pdfFile_;
    std::unique_ptr<QPrinter> device_;
    std::unique_ptr<QPainter> painter_;
    bool pdfStarted_ = false;
    int resolution_ = 0;
};

}  // namespace QN::ui
