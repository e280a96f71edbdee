/*
 * Turns a code page's edited lines into the module's stored user code, and for an edit typed
 * through the host also marks the history and the project as changed.
 */
#include "designer/ui/editor/code_typing.h"

#include "designer/model/module_class.h"
#include "designer/ui/editor/edit_history.h"
#include "designer/ui/editor/editor_host.h"

namespace QN::Editor {

Designer::UserCodeRegion StoreCodePageLines(Designer::Module* m, CodePage page,
                                            const std::vector<std::string>& lines) {
    std::string Designer::Module::*field = page == CodePage::Header
                                               ? &Designer::Module::headerUserCode
                                               : &Designer::Module::sourceUserCode;
    // The region is extracted into a copy, and only a complete one is written back, so a damaged
    // page leaves the module's field as it was.
    std::string code = m ? m->*field : std::string();
    const Designer::UserCodeRegion region = Designer::ExtractUserCode(&lines, code);
    if (m && region == Designer::UserCodeRegion::Complete) m->*field = code;
    return region;
}

Designer::UserCodeRegion TypeInCodePage(EditorHost& host, CodePage page,
                                        const std::vector<std::string>& lines) {
    const Designer::UserCodeRegion region = StoreCodePageLines(host.CurrentModule(), page, lines);
    // With no history the saved point is left alone, yet SetModified below still runs.
    if (EditHistory* history = host.History()) history->MarkChangedOutside();
    host.SetModified();
    return region;
}

}  // namespace QN::Editor
