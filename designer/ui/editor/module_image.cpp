/*
 * Turns a module into a history image and back: its file bytes, with its user code and symbol
 * centre kept beside them. Any read failure ends as an Exception carrying the problem text.
 */
#include "designer/ui/editor/module_image.h"

#include "designer/project/module_file.h"
#include "platform/exception.h"

#include <optional>
#include <stdexcept>

namespace QN::Editor {

std::size_t ModuleImage::Bytes() const {
    return sizeof(ModuleImage) + file.size() + headerUserCode.size() + sourceUserCode.size();
}

ModuleImage CaptureModule(const Designer::Module& module) {
    return {Designer::ModuleFileBytes(module), module.headerUserCode, module.sourceUserCode,
            module.symbolCentreX};
}

Designer::Module ModuleFromImage(const ModuleImage& image) {
    std::string problem;
    std::optional<Designer::Module> read;
    try {
        read = Designer::ReadModuleBytes(image.file, problem);
    } catch (const std::length_error&) {
        problem = "The module image is damaged: it announces more data than it holds";
    }
    if (!read) throw Exception(problem);
    read->headerUserCode = image.headerUserCode;
    read->sourceUserCode = image.sourceUserCode;
    read->symbolCentreX = image.symbolCentreX;
    return std::move(*read);
}

void RestoreModule(Designer::Module& module, const ModuleImage& image) {
    Designer::Module restored = ModuleFromImage(image);
    // The times are taken from the module being replaced, so the restore leaves them as they were.
    restored.headerTime = module.headerTime;
    restored.sourceTime = module.sourceTime;
    module = std::move(restored);
}

}  // namespace QN::Editor
