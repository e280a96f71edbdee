#pragma once

// What typing in a module's Header or Source page does to the module. The pages show the whole
// generated text; only the lines of the user-code region are the user's to keep.

#include <string>
#include <vector>

#include "designer/codegen/user_code.h"

namespace QN::Designer {
class Module;
}

namespace QN::Editor {

class EditorHost;

enum class CodePage { Header, Source };

// The page's lines become m's user code when they hold a whole region; otherwise (a marker line
// deleted by mistake) the module keeps the code it has, so that a damaged page never wipes it.
// Nothing is stored for a null module.
Designer::UserCodeRegion StoreCodePageLines(Designer::Module* m, CodePage page,
                                            const std::vector<std::string>& lines);

// An edit typed in a code page of the host's module: the lines are stored as above, and the
// project counts the typing as changed, since the code pages keep their own undo and no step of
// the diagram's history takes typing back.
Designer::UserCodeRegion TypeInCodePage(EditorHost& host, CodePage page,
                                        const std::vector<std::string>& lines);

}  // namespace QN::Editor
