#pragma once

#include <string>
#include <vector>

namespace QN::util {

// Facts about the machine and the running program. None of these throws for a failing system
// call: each returns the empty text instead.

// The name of the user the process runs as; "" when it cannot be found.
std::string CurrentUserName();

// Which form of the computer name LocalComputerName gives. The designer always asks for the
// NetBIOS form: the host name up to its first dot, upper-cased.
enum ComputerNameFormat {
    ComputerNameNetBIOS = 0,
    ComputerNameDnsHostname = 1,
    ComputerNameDnsDomain = 2,
    ComputerNameDnsFullyQualified = 3,
};

// The computer name in the given form; "" when the system reports none.
std::string LocalComputerName(int nameType);

// A new random (version 4) identifier: 36 lower-case hexadecimal digits and hyphens in groups of
// 8-4-4-4-12, without braces; "" when no random bytes can be had.
std::string NewUuid();

// The folder of the running program; with trailingSeparator it ends with "/", else it does not.
// "" when the program's file cannot be found.
std::string ExeDirectory(bool trailingSeparator);

// What came with a program is found from its own folder, as installed (bin/ beside libexec/, lib/
// and share/) or as in the build tree, so that it runs from any prefix: the first of
// programFolder joined with each relative folder, in order, that holds the file probe (an
// executable file when executable is true), without "." and ".." steps and without a final "/";
// "" when none does or programFolder is "".
std::string FindBesideProgram(const std::string& programFolder,
                              const std::vector<std::string>& relatives, const std::string& probe,
                              bool executable);

// The file version of a program file as four dotted numbers, or "". Linux programs carry no
// version resource: only the running program's own file has a version, the one the build set.
std::string FileVersionText(const std::string& file);

// The version of the running program, as the build set it (for example "2.0.0.0").
std::string ExeVersionText();

}  // namespace QN::util
