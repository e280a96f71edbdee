#pragma once

// The smallest and largest finite value of any run of a trace's samples in a handful of steps,
// whatever the run's length: a plot at any zoom asks this once per pixel column, so its cost
// follows the pixels, not the samples.

#include "util/trace_reader.h"

#include <cstddef>
#include <vector>

namespace QN::tracer {

struct ValueRange {
    double low;
    double high;
    // false when the run held no finite value (then low > high).
    bool Valid() const { return low <= high; }
};

// Blocks of kBlock samples summarised, then blocks of kBlock such blocks, and so on up to one.
// The levels take about a twentieth of the samples' own memory: little to allocate and fill when
// a file opens, and few levels for a plot to climb. They refer to the samples by
// position: the samples must stay as they were when the levels were built.
class MinMaxLevels {
public:
    static constexpr std::size_t kBlock = 32;

    MinMaxLevels() = default;
    explicit MinMaxLevels(const util::TraceSamples& samples);

    // The range of the samples [first, last) of the vector the levels were built from. Values
    // that are not finite (NaN, infinities) are left out.
    ValueRange Range(const util::TraceSamples& samples, std::size_t first, std::size_t last) const;

    // Whether the samples [first, last) hold +inf, and -inf: a plot marks them along its edges,
    // where the finite range cannot show them.
    struct Infinities {
        bool plus = false;
        bool minus = false;
    };
    Infinities InfinitiesIn(std::size_t first, std::size_t last) const;

    // Asks the processor to fetch, ahead of time, what a Range that starts or ends near sample
    // `position` reads first: the samples and the lowest level's entries around it. A plot that
    // asks ranges column after column waits for memory at each column's edges unless they were
    // fetched while it worked on the columns before.
    void Prefetch(const util::TraceSamples& samples, std::size_t position) const;

private:
    std::vector<util::Column<ValueRange>> levels_;
    // The positions of the infinite samples, ascending: most traces have none, and a look-up
    // costs a search among those a trace has.
    std::vector<std::size_t> plusInfinities_;
    std::vector<std::size_t> minusInfinities_;
};

}  // namespace QN::tracer
