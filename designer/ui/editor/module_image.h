#pragma once

// A module's state as the edit history keeps it: the module file's image, written and read by
// the module file's own writer and reader, so that a restore gives back byte for byte what the
// file would have held, and beside it what the module holds outside its file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "designer/model/module_class.h"

namespace QN::Editor {

struct ModuleImage {
    std::string file;  // what the module file would hold
    // Kept in the generated header and source, not in the module file.
    std::string headerUserCode;
    std::string sourceUserCode;
    // Derived by the last refresh from the ports; not stored in the file either.
    std::int32_t symbolCentreX = 0;

    // The memory the image takes, as the history's limit counts it.
    std::size_t Bytes() const;
    bool operator==(const ModuleImage&) const = default;
};

ModuleImage CaptureModule(const Designer::Module& module);

// The module the image holds, exactly as imaged. An image that does not read whole throws
// QN::Exception.
Designer::Module ModuleFromImage(const ModuleImage& image);

// Puts the imaged state into module. The times of the generated files stay as they are: they
// describe the files on disk, which a restore does not touch, and an older time would make the
// saved files look edited outside the designer. Handlers, functions and texts learn their hit
// rectangles again at the next drawing. An image that does not read whole throws and leaves
// module as it was.
void RestoreModule(Designer::Module& module, const ModuleImage& image);

}  // namespace QN::Editor
