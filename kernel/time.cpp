// Real-time conversions. The unit is the one of a Windows FILETIME (100 ns since 1601-01-01 UTC),
// so that stored and printed values agree with the models' original platform; the calendar is the
// proleptic Gregorian one, computed here rather than through the C library so that dates before
// 1970 and far in the future behave the same on every machine.

#include <cmath>
#include <cstdint>
#include <ctime>

#include "kernel/orn_time.h"

namespace ORN {
namespace {

constexpr double kUnitsPerDay = 864000000000.0;
constexpr std::int64_t kUnitsPerSecond = 10000000;
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;

struct CalendarParts {
    int year, month, day, dayOfWeek;  // dayOfWeek 0 = Sunday
    int hour, minute, second;
};

// Days since 1970-01-01 of a civil date (Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

bool IsLeap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(unsigned y, unsigned m) {
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// The FILETIME count of an instant, shifted to local time when asked; false when the instant
// has none (negative or beyond the 64-bit range).
bool ToFileTime(double days, bool local, std::int64_t& units) {
    const double product = days * kUnitsPerDay;
    if (!std::isfinite(product) || product < 0 || product >= 9.2e18) return false;
    // A double count of days holds today's instants only to about 2 us, so a value built from
    // calendar parts may lie a little below them; rounded to the millisecond, the texts show the
    // parts it was built from rather than the second before.
    units = std::llround(product / 10000) * 10000;
    if (local) {
        const std::time_t unixSeconds =
            static_cast<std::time_t>(units / kUnitsPerSecond - kSecondsFrom1601To1970);
        std::tm parts{};
        if (!localtime_r(&unixSeconds, &parts)) return false;
        units += static_cast<std::int64_t>(parts.tm_gmtoff) * kUnitsPerSecond;
        if (units < 0) return false;
    }
    return true;
}

bool ToCalendar(double days, bool local, CalendarParts& parts) {
    std::int64_t units = 0;
    if (!ToFileTime(days, local, units)) return false;
    const std::int64_t seconds = units / kUnitsPerSecond;
    const std::int64_t dayCount = seconds / kSecondsPerDay;
    const std::int64_t secondOfDay = seconds % kSecondsPerDay;
    CivilFromDays(dayCount - kSecondsFrom1601To1970 / kSecondsPerDay, parts.year, parts.month,
                  parts.day);
    if (parts.year > 30827) return false;
    parts.dayOfWeek = static_cast<int>((dayCount + 1) % 7);  // 1601-01-01 was a Monday
    parts.hour = static_cast<int>(secondOfDay / 3600);
    parts.minute = static_cast<int>(secondOfDay / 60 % 60);
    parts.second = static_cast<int>(secondOfDay % 60);
    return true;
}

std::string TwoDigits(int value) {
    return std::string(1, static_cast<char>('0' + value / 10)) +
           static_cast<char>('0' + value % 10);
}

}  // namespace

RealTime::RealTime() : TimeT<double>(Now().Get()) {}

RealTime::RealTime(double days) : TimeT<double>(days) {}

RealTime::RealTime(const TimeT<double>& other) : TimeT<double>(other) {}

RealTime::RealTime(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                   unsigned second, unsigned millisecond)
    : TimeT<double>(0.0) {
    // The parts are 16-bit fields of the platform's calendar record.
    year &= 0xFFFF;
    month &= 0xFFFF;
    day &= 0xFFFF;
    hour &= 0xFFFF;
    minute &= 0xFFFF;
    second &= 0xFFFF;
    millisecond &= 0xFFFF;
    if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || hour > 23 || minute > 59 || second > 59 ||
        millisecond > 999)
        return;
    const std::int64_t dayCount =
        DaysFromCivil(year, month, day) + kSecondsFrom1601To1970 / kSecondsPerDay;
    const std::int64_t milliseconds =
        ((dayCount * 24 + hour) * 60 + minute) * 60000 + second * 1000 + millisecond;
    count_ = static_cast<double>(milliseconds * 10000) / kUnitsPerDay;
}

RealTime::RealTime(unsigned hour, unsigned minute, unsigned second, unsigned millisecond)
    : TimeT<double>(0.0) {
    const double now = Now().Get();
    count_ = now - std::floor(now) + hour / 24.0 + minute / 24.0 / 60 + second / 24.0 / 3600 +
             millisecond / 24.0 / 3600000;
}

RealTime RealTime::Now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    const std::int64_t units =
        (static_cast<std::int64_t>(ts.tv_sec) + kSecondsFrom1601To1970) * kUnitsPerSecond +
        ts.tv_nsec / 100;
    return RealTime(static_cast<double>(units) / kUnitsPerDay);
}

std::string RealTime::DateString(bool local) const {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    CalendarParts parts{};
    if (!ToCalendar(count_, local, parts)) return std::string();
    return std::string(kDays[parts.dayOfWeek]) + ", " + kMonths[parts.month - 1] + " " +
           std::to_string(parts.day) + " " + std::to_string(parts.year);
}

std::string RealTime::TimeString(bool local) const {
    CalendarParts parts{};
    if (!ToCalendar(count_, local, parts)) return std::string();
    const int hour12 = parts.hour % 12 == 0 ? 12 : parts.hour % 12;
    return std::to_string(hour12) + ":" + TwoDigits(parts.minute) + ":" + TwoDigits(parts.second) +
           (parts.hour < 12 ? " AM" : " PM");
}

std::string RealTime::DateTimeString(bool local) const {
    const std::string time = TimeString(local);
    const std::string date = DateString(local);
    return date + ", " + time;
}

}  // namespace ORN
