/*
 * Parses the msbuild arguments one by one. Each argument is either a switch, split into a
 * lower-cased name and a value, or the single project path. Property assignments accumulate, and a
 * later value for the same name replaces an earlier one. Targets append in order, while verbosity
 * and jobs take the last value given. Anything unreadable throws QN::Exception naming the
 * argument.
 */
#include "tools/msbuild/command_line.h"

#include "util/strings.h"

namespace QN::msbuild {

namespace {

// Splits "/name:value" (or "-name:value") into a lower-case name and the value.
bool SplitSwitch(const std::string& arg, std::string& name, std::string& value) {
    // A lone "/" or "-" is no switch; "/p:A=1" gives name "p" and value "A=1", "/m" gives name "m"
    // and an empty value.
    if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-')) return false;
    const size_t colon = arg.find(':');
    name = arg.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
    value = colon == std::string::npos ? std::string() : arg.substr(colon + 1);
    // Only ASCII capitals are lowered, and only in the name; the value keeps its case.
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return true;
}

bool Is(const std::string& name, std::initializer_list<const char*> forms) {
    for (const char* form : forms) {
        if (name == form) return true;
    }
    return false;
}

Target ParseTarget(const std::string& text) {
    if (util::EqualsIgnoringAsciiCase(text, "Build")) return Target::Build;
    if (util::EqualsIgnoringAsciiCase(text, "Rebuild")) return Target::Rebuild;
    if (util::EqualsIgnoringAsciiCase(text, "Make")) return Target::Make;
    if (util::EqualsIgnoringAsciiCase(text, "Clean")) return Target::Clean;
    throw QN::Exception("unknown target \"" + text + "\" (known: Build, Rebuild, Make, Clean)");
}

Verbosity ParseVerbosity(const std::string& text) {
    const std::string v = util::ToUpperAscii(text);
    if (v == "Q" || v == "QUIET") return Verbosity::Quiet;
    if (v == "M" || v == "MINIMAL") return Verbosity::Minimal;
    if (v == "N" || v == "NORMAL") return Verbosity::Normal;
    if (v == "D" || v == "DETAILED" || v == "DIAG" || v == "DIAGNOSTIC") return Verbosity::Detailed;
    throw QN::Exception("unknown verbosity \"" + text + "\"");
}

unsigned ParseJobs(const std::string& text, const std::string& arg) {
    unsigned jobs = 0;
    for (const char c : text) {
        // The bound is checked before each digit is added, so the sum stays well inside unsigned:
        // "1000000" is accepted, "10000000" throws at its eighth digit.
        if (c < '0' || c > '9' || jobs > 100000)
            throw QN::Exception("bad number of processes in " + arg);
        jobs = jobs * 10 + static_cast<unsigned>(c - '0');
    }
    // "0" and "00" are refused; /m with no value never gets here.
    if (jobs == 0) throw QN::Exception("bad number of processes in " + arg);
    return jobs;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    for (const auto& arg : args) {
        std::string name, value;
        const bool isSwitch = SplitSwitch(arg, name, value);
        if (isSwitch && Is(name, {"p", "property"})) {
            // "/p:Platform=Win32;Configuration=Debug" sets two properties; an assignment with no
            // "=" or an empty name throws, while "A=" sets A to an empty value.
            for (const auto& assignment : util::SplitString(value, ';')) {
                const size_t eq = assignment.find('=');
                if (eq == std::string::npos || eq == 0)
                    throw QN::Exception("bad property \"" + assignment + "\" in " + arg);
                line.properties[assignment.substr(0, eq)] = assignment.substr(eq + 1);
            }
        } else if (isSwitch && Is(name, {"t", "target"})) {
            for (const auto& target : util::SplitString(value, ';')) {
                // Empty pieces are skipped, so "/t:Build;" adds only Build.
                if (!target.empty()) line.targets.push_back(ParseTarget(target));
            }
        } else if (isSwitch && Is(name, {"v", "verbosity"})) {
            line.verbosity = ParseVerbosity(value);
        } else if (isSwitch && Is(name, {"m", "maxcpucount"})) {
            // "/m" alone leaves 0, one compiler per processor; "/m:0" throws.
            line.jobs = value.empty() ? 0 : ParseJobs(value, arg);
        } else if (isSwitch && Is(name, {"ds", "detailedsummary", "nologo"})) {
            // Summaries change nothing in what is built.
        } else if (arg.empty() || arg[0] == '-' ||
                   (arg[0] == '/' && isSwitch && arg.find('/', 1) == std::string::npos &&
                    arg.find('.') == std::string::npos)) {
            // Reached for an empty argument, any unknown "-" switch, or a "/" argument holding no
            // other "/" and no ".": "/foo" fails here, while "/home/u/N.vcxproj" and "/N.cbproj"
            // go on as paths.
            throw QN::Exception("unknown switch \"" + arg + "\"");
        } else if (!line.project.empty()) {
            throw QN::Exception("more than one project file given: \"" + line.project +
                                "\" and \"" + arg + "\"");
        } else {
            // A command line that was kept as one text may hand the name on with its quotes.
            line.project = arg.size() >= 2 && arg.front() == '"' && arg.back() == '"'
                               ? arg.substr(1, arg.size() - 2)
                               : arg;
        }
    }
    // Targets default to Build only after every argument is read, so an explicit /t is never mixed
    // with the default.
    if (line.project.empty()) throw QN::Exception("no project file given");
    if (line.targets.empty()) line.targets.push_back(Target::Build);
    return line;
}

}  // namespace QN::msbuild
