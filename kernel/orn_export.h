#pragma once
// Linkage of the kernel's exported names. The library is one ELF shared object, so a name is
// either visible from it or not: the Windows switches ORN_USE_DLL and ORN_USE_BPL that generated
// projects define change nothing here.

#define ORN_API __attribute__((visibility("default")))
