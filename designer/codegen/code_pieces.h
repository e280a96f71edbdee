#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "designer/project/instance_references.h"

// Pieces that the generated header and source share. Every line break is one "\n"; the file
// writer turns it into CRLF.
namespace QN::Designer {

class EHandler;
class Module;

namespace code {

// "//" followed by n hyphens.
std::string Rule(int hyphens);

// The four banner lines: rule, product and version, module name, rule; no break after the last.
void WriteBanner(std::ostream& os, const std::string& moduleName);
// The module a generated file's banner names (its "// Module: " line among the first lines),
// nothing when the file has no such line.
std::optional<std::string> BannerModuleName(std::string_view bytes);

// The guard number: the day's count since 30 December 1899, modulo 10000. It changes every day,
// so a module generated on a new day is rewritten (a documented cost: it forces a rebuild).
int GuardNumber(std::chrono::year_month_day day);

// upper(project + "_" + module) + "_H" + the guard number of the generation day.
std::string GuardName(const std::string& projectName, const std::string& moduleName);

// The day generated files are dated with: today's local date unless a test fixed one.
std::chrono::year_month_day GenerationDay();
void FixGenerationDay(std::optional<std::chrono::year_month_day> day);

// The names of a template parameter list: items 2, 4, 6, ... of its comma-text split, joined by
// "," ("class T, int N" gives "T,N"). A parameter without a kind shifts the pairing.
std::string TemplateNames(const std::string& templateParameters);

// Whether the user code already holds text (a signature or definition), so that no stub is
// written for it. A plain substring search: a mention in a comment also counts.
bool UserCodeHolds(const std::string& userCode, const std::string& text);

// Handlers whose body is the user's and so gets a stub: plain and asynchronous ones.
bool HasUserBody(const EHandler& handler);

// The statement of a test module's Run stub.
inline constexpr const char* kRunStatement = "ORN::Run(ORN::Tick * 10, ORN::Sec * 10);";

// The constructor's initialiser list, from " : ORN::Module(orn_module_name)" on; lineBreak goes
// where the list breaks ("\n\t\t" inside the class, "\n" in the source).
void WriteInitialisers(std::ostream& os, const Module& module, const char* lineBreak);

// An "#error" line, on a line of its own, for each reference of the kind left unresolved at the
// instance named (UnresolvedInstancesAndPins of its module): the compiler stops there, naming it.
void WriteUnresolvedErrors(std::ostream& os, const std::vector<UnresolvedReference>& unresolved,
                           const std::string& instance, UnresolvedReference::Kind kind);

// The constructor's body: braces at outer indent, statements one tab deeper.
void WriteConstructorBody(std::ostream& os, const Module& module, const std::string& indent);

}  // namespace code
}  // namespace QN::Designer
