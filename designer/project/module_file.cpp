/*
 * Turns a module into the bytes of its file and back, and lets a project take a module it has read
 * into its list. Writing goes from ModuleFileBytes through WriteModuleRecord to the element
 * writers, always at kStoreFileVersion, so every field is written. Reading goes from
 * ReadModuleFile or ReadModuleBytes through ReadModuleRecord to the element readers, which check
 * the version found in the file and skip fields that version lacks. Records carry no tags, so each
 * writer and its reader must list the same fields in the same order. Project::LoadModule reads
 * through ReadModuleFileChecked and hands the result to TakeModule, which decides whether the
 * module joins the project.
 */
#include "designer/project/module_file.h"

#include "designer/project/name_rules.h"
#include "designer/project/orn_project.h"
#include "platform/exception.h"
#include "platform/file_set.h"
#include "platform/file_read.h"
#include "util/strings.h"

#include <stdexcept>

namespace QN::Designer {

namespace {

// What a module file that cannot be opened, or is too short for its header, is reported as.
const std::string kOpenFailure = "Failed to open ";

// The element types are stored as 32-bit integers and taken back whatever their value; an
// unfinished read leaves the type as it was, as for every scalar.
template <typename Type>
std::int32_t Stored(Type type) {
    return static_cast<std::int32_t>(type);
}

template <typename Type>
struct StoredType {
    Type& type;
};

template <typename Type>
util::BinReader& operator>>(util::BinReader& in, StoredType<Type> field) {
    // The integer starts as the field's current value, so a read that fails and leaves value
    // untouched casts back to the field's old value rather than to something arbitrary.
    std::int32_t value = Stored(field.type);
    in >> value;
    field.type = static_cast<Type>(value);
    return in;
}

}  // namespace

util::BinWriter& operator<<(util::BinWriter& out, const PortBase& port) {
    return out << port.name << port.dataType << port.position << port.defaultValue << port.eventType
               << port.signalCondition;
}

util::BinReader& operator>>(util::BinReader& in, PortBase& port) {
    in >> port.name >> port.dataType >> port.position >> port.defaultValue >> port.eventType;
    // Files older than 102 end the port record after eventType, so signalCondition keeps its
    // default; reading it anyway would take the first bytes of the next record.
    if (in.version >= 102) in >> port.signalCondition;
    return in;
}

util::BinWriter& operator<<(util::BinWriter& out, const Instance& instance) {
    return out << instance.moduleName << instance.name << instance.templateArgs << instance.position
               << instance.portMap << instance.reservedText << instance.reservedFlag
               << std::int32_t{instance.reservedValue};
}

util::BinReader& operator>>(util::BinReader& in, Instance& instance) {
    return in >> instance.moduleName >> instance.name >> instance.templateArgs >>
           instance.position >> instance.portMap >> instance.reservedText >>
           instance.reservedFlag >> instance.reservedValue;
}

util::BinWriter& operator<<(util::BinWriter& out, const Wire& wire) {
    return out << wire.name << wire.dataType << wire.initialValue << Stored(wire.type)
               << wire.points << wire.junctions << wire.labelPosition << wire.rect << wire.eventType
               << wire.signalCondition;
}

util::BinReader& operator>>(util::BinReader& in, Wire& wire) {
    in >> wire.name >> wire.dataType >> wire.initialValue >> StoredType{wire.type} >> wire.points >>
        wire.junctions >> wire.labelPosition >> wire.rect >> wire.eventType;
    if (in.version >= 102) in >> wire.signalCondition;
    return in;
}

util::BinWriter& operator<<(util::BinWriter& out, const EHandler& handler) {
    return out << handler.name << handler.position << handler.triggers
               << Stored(handler.actionType);
}

util::BinReader& operator>>(util::BinReader& in, EHandler& handler) {
    return in >> handler.name >> handler.position >> handler.triggers >>
           StoredType{handler.actionType};
}

util::BinWriter& operator<<(util::BinWriter& out, const Function& function) {
    return out << function.name << function.position << function.functionType
               << std::int32_t{function.stackSize};
}

util::BinReader& operator>>(util::BinReader& in, Function& function) {
    in >> function.name >> function.position >> function.functionType;
    // Before version 203 the function record ends at functionType, so stackSize keeps its default,
    // even though the writer always stores it.
    if (in.version >= 203) in >> function.stackSize;
    return in;
}

util::BinWriter& operator<<(util::BinWriter& out, const Text& text) {
    return out << text.lines << text.position << Stored(text.textType);
}

util::BinReader& operator>>(util::BinReader& in, Text& text) {
    return in >> text.lines >> text.position >> StoredType{text.textType};
}

// This field order is the file format: ReadModuleRecord reads the same fields in the same order,
// and ModuleFileMark relies on headerTime and sourceTime being the last two.
void WriteModuleRecord(util::BinWriter& out, const Module& m) {
    out << m.name << m.templateParameters << m.inPorts << m.outPorts << m.gPorts << m.instances
        << m.wires << m.prints << m.handlers << m.functions << m.texts << m.bounds << m.symbolSize
        << m.reserved << m.pageWidth << m.pageHeight << m.publicPorts << m.test << m.traceFile
        << m.inlineFunctions << m.additionalIncludes << m.logFile << m.uuid << m.headerTime
        << m.sourceTime;
}

std::string ModuleFileBytes(const Module& module) {
    util::BinWriter out(kStoreFileVersion);
    WriteModuleRecord(out, module);
    return out.Bytes();
}

platform::FileMark ModuleFileMark(std::string_view bytes, const std::string& owner) {
    // The two times are the last fields of the files this version writes.
    constexpr std::size_t kTimesBytes = 2 * sizeof(std::uint64_t);
    // A writer that has written nothing yields only the header, which every file of this version
    // starts with; it never changes, so it is built once.
    static const std::string header = util::BinWriter(kStoreFileVersion).Bytes();
    // A file of another version, or one too short to hold the header and both times, cannot be
    // split, so its mark is the plain hash with a timeless part of 0.
    const bool thisVersion =
        bytes.size() >= header.size() + kTimesBytes && bytes.starts_with(header);
    if (!thisVersion) return {platform::ContentHash(bytes), owner, 0, {}};
    // Example: a 300-byte file of this version has its times in bytes 284 to 299. The timeless
    // hash covers bytes 0 to 283, and the full hash continues it over the last 16 bytes, so two
    // files that differ only in their times share the timeless part.
    const std::size_t timesAt = bytes.size() - kTimesBytes;
    const std::uint64_t timeless = platform::ContentHash(bytes.substr(0, timesAt));
    return {platform::ContinuedHash(timeless, bytes.substr(timesAt)), owner, timeless, {}};
}

platform::FileMark WriteModuleFile(const std::string& file, const Module& module,
                                   platform::FileSet* files) {
    const std::string bytes = ModuleFileBytes(module);
    // With a file set the bytes are only staged, and the target changes when the set commits;
    // without one the file is replaced at once. Either way, a failure becomes an exception.
    const bool written = files != nullptr ? files->Stage(file, bytes) != nullptr
                                          : platform::WriteFileAtomically(file, bytes);
    if (!written) throw Exception(platform::WriteFailureText(file));
    return ModuleFileMark(bytes, module.uuid);
}

namespace {

// The record after the header; what names the source in problem.
std::optional<Module> ReadModuleRecord(util::BinReader& in, const std::string& what,
                                       std::string& problem) {
    Module m;
    in >> m.name >> m.templateParameters >> m.inPorts >> m.outPorts >> m.gPorts >> m.instances >>
        m.wires >> m.prints >> m.handlers >> m.functions >> m.texts >> m.bounds >> m.symbolSize >>
        m.reserved >> m.pageWidth >> m.pageHeight >> m.publicPorts >> m.test >> m.traceFile >>
        m.inlineFunctions >> m.additionalIncludes >> m.logFile;
    // Older files lack these: the module keeps the identifier it was made with, and times of 0.
    if (in.version >= 200) in >> m.uuid;
    if (in.version >= 201) in >> m.headerTime >> m.sourceTime;
    // A file cut short would otherwise give a module of default elements, NUL-padded texts or an
    // empty name, which the next save would make permanent.
    if (!in.good()) {
        // The stream's state is checked once, after all fields, so a read that failed anywhere
        // above ends up here and no half-read module is returned.
        problem = what + " is truncated or damaged";
        return std::nullopt;
    }
    return m;
}

}  // namespace

std::optional<Module> ReadModuleFile(const std::string& file, std::string& problem) {
    platform::FileInput input(file);
    // Only this failure carries the platform's reason. The problem starts with kOpenFailure, which
    // TakeModule counts as not damaged.
    if (!input.IsOpen()) {
        problem = kOpenFailure + file + ": " + platform::ReadFailureReason();
        return std::nullopt;
    }
    util::BinReader in(input);
    // The reader's constructor takes the header, so a file shorter than its header is reported as
    // one that failed to open, with no reason appended.
    if (!in.good()) {
        problem = kOpenFailure + file;
        return std::nullopt;
    }
    return ReadModuleRecord(in, file, problem);
}

std::optional<Module> ReadModuleBytes(const std::string& bytes, std::string& problem) {
    util::BinReader in(util::InMemory{}, bytes);
    return ReadModuleRecord(in, "The module image", problem);
}

std::optional<Module> ReadModuleFileChecked(const std::string& file, std::string& problem) {
    // Only std::length_error becomes a problem; any other exception from the read passes through
    // to the caller.
    try {
        return ReadModuleFile(file, problem);
    } catch (const std::length_error&) {
        problem = file + " is damaged: it announces more data than it holds";
        return std::nullopt;
    }
}

Module* Project::LoadModule(const std::string& file, std::vector<std::string>* warnings,
                            bool* damaged) {
    std::string problem;
    std::optional<Module> read = ReadModuleFileChecked(file, problem);
    return TakeModule(file, std::move(read), problem, warnings, damaged);
}

Module* Project::TakeModule(const std::string& file, std::optional<Module> read,
                            const std::string& problem, std::vector<std::string>* warnings,
                            bool* damaged) {
    auto warn = [warnings](std::string text) {
        if (warnings) warnings->push_back(std::move(text));
    };
    if (!read) {
        // damaged is true only when the file opened but its content failed: a truncated record or
        // a count beyond the bytes gives true, while a missing, unreadable or header-less file,
        // whose problem starts with kOpenFailure, gives false.
        if (damaged) *damaged = problem.rfind(kOpenFailure, 0) != 0;
        warn(problem);
        return nullptr;
    }
    // The name becomes the file names of the module's header, source and module file.
    if (!IsModuleFileName(read->name)) {
        warn(file + " names its module \"" + util::EscapeControls(read->name) +
             "\", which cannot be a module's file name; the module is left out");
        return nullptr;
    }
    // The other name rules only warn and the module is kept. The warning takes the refusal's text
    // after its last blank line, which drops the "Not a valid name" heading and the repeated name.
    if (const std::string refusal = ModuleNameRefusal(read->name, *this); !refusal.empty()) {
        warn(file + " names its module \"" + util::EscapeControls(read->name) +
             "\": " + refusal.substr(refusal.rfind("\n\n") + 2) +
             " The module is kept; rename it before the project is saved.");
    }
    // Bounds are recomputed here because ReadModuleFile returns the module exactly as stored.
    read->UpdateBounds();
    // This check comes after the refusal warning, so a refused duplicate yields two warnings. The
    // module of a name that the project took first stays.
    if (FindModule(read->name) != nullptr) {
        warn(file + " holds the module " + read->name +
             ", which the project already holds; the file is left out");
        return nullptr;
    }
    modules.push_back(std::move(*read));
    return &modules.back();
}

}  // namespace QN::Designer
