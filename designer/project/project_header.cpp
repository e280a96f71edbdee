/*
 * Builds the text of the project's generated header and writes it under the project's folder.
 * TodayDayNumber reads the local date and passes it to DayNumber, which counts days with
 * std::chrono and shifts the count to start at 30 December 1899. ProjectHeaderText puts that
 * number into the include guard. WriteHeader turns the text's line breaks into CRLF and then
 * either stages it in a file set or writes it at once.
 */
#include "designer/project/project_header.h"

#include "designer/model/orn_designer_common.h"
#include "platform/exception.h"
#include "platform/file_set.h"
#include "platform/text_file.h"
#include "util/identity.h"

#include <chrono>
#include <ctime>

namespace QN::Designer {

namespace {

// Days from 30 December 1899 to 1 January 1970.
constexpr long kDaysBeforeUnixEpoch = 25569;

std::string AsciiUpper(std::string text) {
    // Only ASCII a to z change; digits, underscores and any non-ASCII bytes pass through
    // unchanged.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

long DayNumber(const std::tm& local) {
    const std::chrono::year_month_day date{
        std::chrono::year(local.tm_year + 1900),
        std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
        std::chrono::day(static_cast<unsigned>(local.tm_mday))};
    // sys_days counts from 1 January 1970, so that date gives 0 + 25569 = 25569, and 2 January
    // 1970 gives 25570.
    return static_cast<long>(std::chrono::sys_days(date).time_since_epoch().count()) +
           kDaysBeforeUnixEpoch;
}

long TodayDayNumber() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DayNumber(local);
}

std::string ProjectHeaderText(const Project& project, long dayNumber) {
    const std::string rule = "// " + std::string(50, '-');
    // For a project named motor on day 45000, the guard is MOTOR_H5000.
    const std::string guard = AsciiUpper(project.name) + "_H" + std::to_string(dayNumber % 10000);
    std::string text = rule;
    text += "\n// " + GetProductName() + " (" + util::ExeVersionText() + ")";
    text += "\n// Project: " + project.name + " {" + project.uuid + "}";
    text += "\n" + rule;
    text += "\n\n#ifndef " + guard;
    text += "\n#define " + guard;
    text += "\n\n#include \"orn.h\"";
    for (const Module& m : project.modules)
        if (!m.test && !IsPackageModule(m.name)) text += "\n#include \"" + m.name + ".h\"";
    text += "\n#pragma comment(lib, \"" + project.name + ".lib\")";
    text += "\n\n#endif\n";
    return text;
}

void Project::WriteHeader(platform::FileSet* files) const {
    const std::string file = directory + name + ".h";
    const std::string bytes = platform::ToCrlf(ProjectHeaderText(*this, TodayDayNumber()));
    // With a set, the header only lands when that set commits. Without one, it is written at once.
    // Both paths count as failed on a null stage result or a false write result.
    const bool written = files != nullptr ? files->Stage(file, bytes) != nullptr
                                          : platform::WriteFileAtomically(file, bytes);
    if (!written) throw Exception(platform::WriteFailureText(file));
}

}  // namespace QN::Designer
