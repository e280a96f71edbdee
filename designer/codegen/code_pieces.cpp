/*
 * Builds the pieces shared by a module's generated header and source: the banner and the reading
 * of it back, the include guard's name, template argument names, and the constructor's initialiser
 * list and body. The guard name depends on the generation day. GenerationDay reads that day from
 * the local clock unless FixGenerationDay has stored one in a function-local static, which stays
 * until it is cleared with nullopt. The constructor body asks the project for unresolved
 * references and writes them as #error lines before each instance's connection.
 */
#include "designer/codegen/code_pieces.h"

#include "designer/model/module_class.h"
#include "designer/model/orn_designer_common.h"
#include "designer/project/instance_references.h"
#include "designer/project/orn_project.h"
#include "util/identity.h"
#include "util/strings.h"

#include <ctime>
#include <set>

namespace QN::Designer::code {

std::string Rule(int hyphens) { return "//" + std::string(static_cast<std::size_t>(hyphens), '-'); }

void WriteBanner(std::ostream& os, const std::string& moduleName) {
    os << Rule(80) << "\n// " << GetProductName() << " (" << util::ExeVersionText() << ")"
       << "\n// Module: " << moduleName << "\n"
       << Rule(80);
}

std::optional<std::string> BannerModuleName(std::string_view bytes) {
    // The banner's module line is its third; an editor's or a tool's lines put above it (a
    // licence header) are allowed for.
    constexpr std::string_view kModuleLine = "// Module: ";
    // Only the first twelve lines are scanned, so a "// Module: " line further down, in user code
    // for instance, is never taken for the banner's.
    constexpr int kLinesLookedAt = 12;
    std::size_t at = 0;
    for (int line = 0; line < kLinesLookedAt && at < bytes.size(); ++line) {
        std::size_t end = bytes.find('\n', at);
        // A last line without a break still counts: end becomes the size, and at then passes the
        // size, which ends the loop.
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view text = bytes.substr(at, end - at);
        // In a CRLF file each line keeps its '\r'; without stripping it, the returned name would
        // carry it.
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        // Example: "// Module: Pump\r\n" gives "Pump". The name is everything after the marker,
        // spaces included.
        if (text.substr(0, kModuleLine.size()) == kModuleLine)
            return std::string(text.substr(kModuleLine.size()));
        at = end + 1;
    }
    return std::nullopt;
}

int GuardNumber(std::chrono::year_month_day day) {
    using namespace std::chrono;
    // 30 December 1899 counts as day 0, so 1 January 1900 gives 2.
    const sys_days epoch = year{1899} / December / 30;
    // Example: a count of 45000 days gives guard number 5000 after the modulo.
    const long long days = (sys_days(day) - epoch).count();
    // The day count is never negative for a real date; the modulo keeps it in 0..9999 regardless.
    return static_cast<int>(((days % 10000) + 10000) % 10000);
}

namespace {

std::optional<std::chrono::year_month_day>& FixedDay() {
    // Holds the fixed day for the whole process; while it is empty, the clock is read.
    static std::optional<std::chrono::year_month_day> day;
    return day;
}

}  // namespace

std::chrono::year_month_day GenerationDay() {
    if (FixedDay()) return *FixedDay();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and the +1.
    return std::chrono::year{local.tm_year + 1900} /
           std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
           std::chrono::day{static_cast<unsigned>(local.tm_mday)};
}

// Passing nullopt hands GenerationDay back to the clock.
void FixGenerationDay(std::optional<std::chrono::year_month_day> day) { FixedDay() = day; }

std::string GuardName(const std::string& projectName, const std::string& moduleName) {
    // Example: project "plant" and module "Pump" on a day whose guard number is 5000 give
    // "PLANT_PUMP_H5000"; the number is not padded.
    return util::ToUpperAscii(projectName + "_" + moduleName) + "_H" +
           std::to_string(GuardNumber(GenerationDay()));
}

std::string TemplateNames(const std::string& templateParameters) {
    std::vector<std::string> items = SplitCommaText(templateParameters);
    std::string names;
    // Only the odd indices are read. An empty list or one of a single item gives "".
    for (std::size_t i = 1; i < items.size(); i += 2) {
        if (i > 1) names += ",";
        names += items[i];
    }
    return names;
}

namespace {

template <class Port>
void WritePortInitialisers(std::ostream& os, const std::vector<Port>& ports,
                           const char* lineBreak) {
    for (std::size_t i = 0; i < ports.size(); ++i) {
        // A port without a default value gets no initialiser.
        if (ports[i].defaultValue.empty()) continue;
        if (i == 0) os << lineBreak;
        os << ", " << ports[i].name << "(" << ports[i].defaultValue << ")";
    }
}

}  // namespace

void WriteInitialisers(std::ostream& os, const Module& module, const char* lineBreak) {
    // The base initialiser always comes first, so every later one can start with ", ".
    os << " : ORN::Module(orn_module_name)";
    WritePortInitialisers(os, module.inPorts, lineBreak);
    WritePortInitialisers(os, module.outPorts, lineBreak);
    WritePortInitialisers(os, module.gPorts, lineBreak);

    // An instance of a missing module has no member (its declaration is skipped), so it gets no
    // initialiser and does not count for the breaks either.
    std::size_t count = 0;
    for (const Instance& instance : module.instances) {
        if (!instance.GetModule()) continue;
        // Breaks come before the 1st, 5th, 9th… written instance, so each line holds up to four
        // instance initialisers.
        if (count++ % 4 == 0) os << lineBreak;
        // Example: instance Pump1 is named orn_module_name + ".Pump1".
        os << ", " << instance.name << "(orn_module_name + \"." << instance.name << "\")";
    }

    std::set<std::string> initialised;
    bool first = true;
    for (const Wire& wire : module.wires) {
        // Connector and event wires get no initialiser, nor does a wire without an initial value.
        if (wire.type == WireType::Connector || wire.type == WireType::Event ||
            wire.initialValue.empty())
            continue;
        // The wires of one net share a name. The first with an initial value initialises the
        // member, and any later value is dropped.
        if (!initialised.insert(wire.name).second) continue;
        if (first) os << lineBreak;
        first = false;
        os << ", " << wire.name << "(" << wire.initialValue << ")";
    }
}

void WriteUnresolvedErrors(std::ostream& os, const std::vector<UnresolvedReference>& unresolved,
                           const std::string& instance, UnresolvedReference::Kind kind) {
    // Called once per kind, so an instance's errors come grouped by kind.
    for (const UnresolvedReference& reference : unresolved)
        if (reference.kind == kind && reference.instance == instance)
            os << "\n#error \"" << UnresolvedText(reference) << "\"";
}

void WriteConstructorBody(std::ostream& os, const Module& module, const std::string& indent) {
    const std::string inner = indent + "\t";
    os << indent << "{";
    // A connection the drawing means but the map cannot say (or does not say) stops the
    // compiler, naming it, rather than building a model whose pin is silently left open. (A net
    // the module lacks is written by its name, which the compiler refuses by that name.)
    const std::vector<UnresolvedReference> unresolved =
        UnresolvedInstancesAndPins(GetProject(), module);
    // An instance's Port and Drawn errors come before its connection. The Module and Arguments
    // kinds are written with the member declarations.
    for (const Instance& instance : module.instances) {
        WriteUnresolvedErrors(os, unresolved, instance.name, UnresolvedReference::Kind::Port);
        WriteUnresolvedErrors(os, unresolved, instance.name, UnresolvedReference::Kind::Drawn);
        // An instance whose module has no ports writes no connection.
        if (instance.HasPorts()) instance.WriteConnection(os << inner);
    }
    for (const EHandler& handler : module.prints)
        handler.WriteRegistration(os << inner, module.name);
    for (const EHandler& handler : module.handlers)
        handler.WriteRegistration(os << inner, module.name);
    for (const Function& function : module.functions) function.WriteStart(os << inner, module.name);
    // indent carries its own leading break ("\n\t" from the header), so inner does too, and each
    // statement and the closing brace start a new line. PostConstructor is called after every
    // registration and start.
    os << inner << "PostConstructor();" << indent << "}";
}

bool UserCodeHolds(const std::string& userCode, const std::string& text) {
    return userCode.find(text) != std::string::npos;
}

bool HasUserBody(const EHandler& handler) {
    return handler.actionType == ActionType::Handler ||
           handler.actionType == ActionType::AsyncHandler;
}

}  // namespace QN::Designer::code
