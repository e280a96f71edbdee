#pragma once
// Simulated and real time. Both clocks are plain values: a 32-bit tick count that wraps modulo
// 2^32, and a double count of days since 1601-01-01 00:00 UTC.
//
// The simulator's current time never goes back, so it stops at 4294967295: an absolute time
// behind it runs at the current time, as a late event does. A delay that would pass it, and a
// limited run whose span would, are refused (orn_simulator.h), and so is a duration product that
// the tick count cannot hold (below).

#include <cstdio>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "orn_export.h"

namespace ORN {

namespace imp {
// Out of line and cold: the text stays out of the code of every product.
template <class T, class N>
[[noreturn, gnu::noinline, gnu::cold]] void RefuseProduct(T ticks, N factor) {
    std::string text;
    if constexpr (std::is_floating_point_v<N>) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.17g", static_cast<double>(factor));
        text = buffer;
    } else {
        text = std::to_string(+factor);
    }
    throw std::out_of_range("TimeT::Diff: a duration of " + std::to_string(ticks) + " ticks * " +
                            text + " does not fit the tick count, which ends at " +
                            std::to_string(std::numeric_limits<T>::max()));
}
}  // namespace imp

template <class T>
class TimeT {
public:
    // A duration in the unit of its time type; signed or unsigned exactly as T is.
    class Diff {
    public:
        constexpr Diff(T value) : value_(value) {}
        constexpr T Get() const { return value_; }
        constexpr bool operator==(Diff other) const { return value_ == other.value_; }
        // For the tick count, a product that the count cannot hold (GigaTick * 5, a negative
        // factor) throws std::out_of_range naming it, as a delay past the last tick is refused:
        // cut to 32 bits it would be a short delay, run at a time nobody asked for.
        template <class N>
        constexpr Diff operator*(N factor) const {
            if constexpr (std::is_floating_point_v<T>) {
                return Diff(static_cast<T>(value_ * factor));
            } else if constexpr (std::is_floating_point_v<N>) {
                const auto product = value_ * factor;
                if (!(product > -1 && product < kUnitsPast)) imp::RefuseProduct(value_, factor);
                return Diff(static_cast<T>(product));
            } else {
                T product;
                // The unary + promotes a bool, a character or an enumerator, as * did.
                if (__builtin_mul_overflow(value_, +factor, &product))
                    imp::RefuseProduct(value_, factor);
                return Diff(product);
            }
        }

    private:
        // 2^32 for the tick count: the first product of a floating factor it cannot hold.
        static constexpr long double kUnitsPast =
            static_cast<long double>(std::numeric_limits<T>::max()) + 1;
        T value_;
    };

    constexpr TimeT() : count_() {}
    constexpr TimeT(T count) : count_(count) {}
    TimeT& operator=(T count) {
        count_ = count;
        return *this;
    }

    constexpr T Get() const { return count_; }

    constexpr bool operator==(TimeT other) const { return count_ == other.count_; }
    constexpr bool operator!=(TimeT other) const { return count_ != other.count_; }
    constexpr bool operator<(TimeT other) const { return count_ < other.count_; }
    constexpr bool operator>(TimeT other) const { return count_ > other.count_; }
    constexpr bool operator<=(TimeT other) const { return count_ <= other.count_; }
    constexpr bool operator>=(TimeT other) const { return count_ >= other.count_; }

    // For the unsigned tick count the sum wraps modulo 2^32.
    TimeT& operator+=(Diff d) {
        count_ += d.Get();
        return *this;
    }
    TimeT& operator-=(Diff d) {
        count_ -= d.Get();
        return *this;
    }

protected:
    T count_;
};

template <class T>
constexpr TimeT<T> operator+(TimeT<T> t, typename TimeT<T>::Diff d) {
    return TimeT<T>(static_cast<T>(t.Get() + d.Get()));
}

using SimTime = TimeT<unsigned int>;
using SimDiff = TimeT<unsigned int>::Diff;
using RealDiff = TimeT<double>::Diff;

inline std::ostream& operator<<(std::ostream& out, SimTime t) { return out << t.Get(); }

// Wall-clock time as days since 1601-01-01 00:00:00 UTC (one day is 864000000000 units of
// 100 ns). Texts use English names whatever the process locale.
class ORN_API RealTime : public TimeT<double> {
public:
    RealTime();  // the current time
    RealTime(double days);
    RealTime(const TimeT<double>& other);
    RealTime(const RealTime& other) = default;
    RealTime& operator=(const RealTime& other) = default;
    // Calendar parts taken as UTC, each cut to 16 bits. Parts that name no instant from 1601 to
    // 30827 (month 13, day 0, ...) give day 0.
    RealTime(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
             unsigned second, unsigned millisecond);
    // The current UTC time of day plus the given time, without a date: a value below a few days.
    RealTime(unsigned hour, unsigned minute, unsigned second, unsigned millisecond);

    static RealTime Now();

    // "ddd, MMM d yyyy" (Thu, Jan 13 2011); empty when the instant has no calendar form.
    std::string DateString(bool local) const;
    // "h:mm:ss tt" (2:59:37 AM); empty when the instant has no calendar form.
    std::string TimeString(bool local) const;
    // DateString + ", " + TimeString.
    std::string DateTimeString(bool local) const;
};

inline RealTime operator+(RealTime t, TimeT<double>::Diff d) { return RealTime(t.Get() + d.Get()); }

// Durations that delays are written with ("ORN::Tick * 10", "ORN::Sec * 10"). Each real-time
// constant is the double quotient of the one before it, bit for bit.
inline constexpr TimeT<unsigned int>::Diff Tick(1u);
inline constexpr TimeT<unsigned int>::Diff KiloTick(1000u);
inline constexpr TimeT<unsigned int>::Diff MegaTick(1000000u);
inline constexpr TimeT<unsigned int>::Diff GigaTick(1000000000u);
inline constexpr TimeT<double>::Diff Day(1.0);
inline constexpr TimeT<double>::Diff Hour(Day.Get() / 24);
inline constexpr TimeT<double>::Diff Minute(Hour.Get() / 60);
inline constexpr TimeT<double>::Diff Sec(Minute.Get() / 60);
inline constexpr TimeT<double>::Diff MSec(Sec.Get() / 1000);

}  // namespace ORN
