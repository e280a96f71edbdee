#pragma once

// The module file: one module of a project, its diagram elements and settings, stored beside the
// project file as directory + name + ".ornmod". Element records carry no tag and no length: a
// record is its fields one after another, and the list it stands in gives its kind.

#include <cstdint>
#include <optional>
#include <string>

#include "designer/model/module_class.h"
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

// The module's fields in file order, after the header.
void WriteModuleRecord(util::BinWriter& out, const Module& module);

// Replaces file with the module's file; throws QN::Exception("Failed to write " + file).
void WriteModuleFile(const std::string& file, const Module& module);

// The module stored in file, exactly as stored (bounds are not recomputed). Nothing when the file
// cannot be opened or its header read, or when it ends before its last field; problem then says
// why, naming the file. A count or length beyond the bytes left throws std::length_error.
std::optional<Module> ReadModuleFile(const std::string& file, std::string& problem);

// Whether a name read from a file may become a file name of the project folder: not empty, no
// folder separator or NUL, and no "::" (which would make an own module a package module).
bool IsUsableModuleName(const std::string& name);

}  // namespace QN::Designer
