#pragma once

#include "designer/model/module_class.h"
#include "designer/ui/widgets/print_session.h"

#include <QString>

#include <functional>
#include <string>

// The module print-outs: the diagram on one page with its title and footer, and the code texts
// page by page.
namespace QN::ui {

// Where the diagram print tells what it is doing: the main window's status panel.
using StatusText = std::function<void(const std::string&)>;

// The diagram page of module: the title band with its name, the picture scaled to the page and
// centred, the footer with the copyright and the date. A failure shows "Printing failed: " + the
// name; the status returns to the product title in any case.
void PrintDiagram(PrintSession& session, const Designer::Module& module, const StatusText& status);

// A code text (the editor's current text) as a document titled title, page by page.
void PrintCodeText(PrintSession& session, const QString& text, const std::string& title);

// Ends a print command (PrintSession::Finish): when its PDF file could not be put in place, the
// status and a box say so with the reason, and false.
bool FinishPrint(PrintSession& session, const StatusText& status);

// The module editor's own print operations (the popup's "Quick Print"): one print-out on the
// current printer, the diagram's progress told to status.
void PrintDiagramNow(const Designer::Module& module, const StatusText& status);
void PrintCodeTextNow(const QString& text, const std::string& title);

}  // namespace QN::ui
