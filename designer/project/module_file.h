#pragma once

// The module file: one module of a project, its diagram elements and settings, stored beside the
// project file as directory + name + ".ornmod". Element records carry no tag and no length: a
// record is its fields one after another, and the list it stands in gives its kind.

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "designer/model/module_class.h"
#include "platform/file_memory.h"
#include "util/bin_stream.h"

namespace QN::Designer {

// The version every project and module file is written with. Readers decide by the version
// found in a file which fields it holds.
inline constexpr std::uint32_t kStoreFileVersion = 207;

// The element records. Port records serve input, output and generic ports alike; prints and
// handlers share the handler record. A reader leaves fields that the file's version lacks at
// their defaults.
util::BinWriter& operator<<(util::BinWriter& out, const PortBase& port);
util::BinWriter& operator<<(util::BinWriter& out, const Instance& instance);
util::BinWriter& operator<<(util::BinWriter& out, const Wire& wire);
util::BinWriter& operator<<(util::BinWriter& out, const EHandler& handler);
util::BinWriter& operator<<(util::BinWriter& out, const Function& function);
util::BinWriter& operator<<(util::BinWriter& out, const Text& text);
util::BinReader& operator>>(util::BinReader& in, PortBase& port);
util::BinReader& operator>>(util::BinReader& in, Instance& instance);
util::BinReader& operator>>(util::BinReader& in, Wire& wire);
util::BinReader& operator>>(util::BinReader& in, EHandler& handler);
util::BinReader& operator>>(util::BinReader& in, Function& function);
util::BinReader& operator>>(util::BinReader& in, Text& text);

// The fewest bytes each record takes in a file (empty strings and lists), against which the
// reader checks every count. Where a version added a field, the floor follows the file's version:
// a port or wire record lacks its signal condition before version 102, a function record its
// stack size before 203.
constexpr std::size_t MinEncodedSize(std::type_identity<PortBase>, std::uint32_t version) {
    return 4 * 4 + 8 + (version >= 102 ? 4 : 0);
}
constexpr std::size_t MinEncodedSize(std::type_identity<InPort>, std::uint32_t version) {
    return MinEncodedSize(std::type_identity<PortBase>{}, version);
}
constexpr std::size_t MinEncodedSize(std::type_identity<OutPort>, std::uint32_t version) {
    return MinEncodedSize(std::type_identity<PortBase>{}, version);
}
constexpr std::size_t MinEncodedSize(std::type_identity<GPort>, std::uint32_t version) {
    return MinEncodedSize(std::type_identity<PortBase>{}, version);
}
constexpr std::size_t MinEncodedSize(std::type_identity<Instance>) {
    return 3 * 4 + 8 + 4 + 4 + 1 + 4;
}
constexpr std::size_t MinEncodedSize(std::type_identity<Wire>, std::uint32_t version) {
    return 3 * 4 + 4 + 4 + 4 + 8 + 16 + 4 + (version >= 102 ? 4 : 0);
}
constexpr std::size_t MinEncodedSize(std::type_identity<EHandler>) { return 4 + 8 + 4 + 4; }
constexpr std::size_t MinEncodedSize(std::type_identity<Function>, std::uint32_t version) {
    return 4 + 8 + 1 + (version >= 203 ? 4 : 0);
}
constexpr std::size_t MinEncodedSize(std::type_identity<Text>) { return 4 + 8 + 4; }

// The module's fields in file order, after the header.
void WriteModuleRecord(util::BinWriter& out, const Module& module);

// The whole module file: header and record.
std::string ModuleFileBytes(const Module& module);

// What the designer remembers of a module file that holds bytes, read or written as the file of
// the module whose identity is owner: the content and, as its part, the content without the file
// times stored at its end, which differ where another designer's save of the same module took
// its header's and source's times anew (a touch); a module file that differs only there holds
// nothing that a save would lose.
platform::FileMark ModuleFileMark(std::string_view bytes, const std::string& owner);

// The module's file: replaces file alone, or, given a file set, is staged in it to replace file
// when the set commits (a project's save). Throws QN::Exception("Failed to write " + file) when
// it cannot. The result is its mark (ModuleFileMark).
platform::FileMark WriteModuleFile(const std::string& file, const Module& module,
                                   platform::FileSet* files = nullptr);

// The module stored in file, exactly as stored (bounds are not recomputed). Nothing when the file
// cannot be opened or its header read, or when it ends before its last field; problem then says
// why, naming the file. A count or length beyond the bytes left throws std::length_error.
std::optional<Module> ReadModuleFile(const std::string& file, std::string& problem);

// As ReadModuleFile, but a count or length beyond the bytes left is a problem, not an exception.
std::optional<Module> ReadModuleFileChecked(const std::string& file, std::string& problem);

// The module whose whole file (as ModuleFileBytes gives it) is bytes, read as ReadModuleFile
// reads a file; problem then says "The module image is truncated or damaged".
std::optional<Module> ReadModuleBytes(const std::string& bytes, std::string& problem);

}  // namespace QN::Designer
