#pragma once

// The target tool chain, from the setting "Compiler". The values order the kinds: C++Builder
// kinds come after every Visual C++ kind, and Visual C++ 2005 and 2008 before 2010.
namespace QN::Designer {

// CodeGear2010 is accepted by the IDE project writers but never derived from the setting.
enum class CompilerKind : int {
    VisualCpp2005 = 8,
    VisualCpp2008 = 9,
    VisualCpp2010 = 10,
    VisualCpp2010x64 = 11,
    CodeGear2009 = 20,
    CodeGear2010 = 21,
};

// C++Builder kinds are written as a project group of .cbproj files, the others as a Visual Studio
// solution; Visual Studio 2010 (both platforms) has its own project format.
inline bool IsCodeGearKind(CompilerKind kind) { return kind >= CompilerKind::CodeGear2009; }
inline bool IsVisualCpp2010Kind(CompilerKind kind) {
    return kind == CompilerKind::VisualCpp2010 || kind == CompilerKind::VisualCpp2010x64;
}

}  // namespace QN::Designer
