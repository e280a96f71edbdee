#pragma once

#include <ctime>
#include <string>

#include "designer/project/orn_project.h"

namespace QN::Designer {

// A date as a day count from 30 December 1899 (the date form of the generated files); only the
// year, month and day of local count. TodayDayNumber gives today's local date so.
long DayNumber(const std::tm& local);
long TodayDayNumber();

// The text of the project header for the given day, with "\n" line breaks: a banner naming the
// product and the project, an include guard whose number is the day modulo 10000 (so it changes
// daily), the kernel's header, the header of every own library module in list order, and the
// request for the project's library.
std::string ProjectHeaderText(const Project& project, long dayNumber);

}  // namespace QN::Designer
