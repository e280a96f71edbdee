#include "tools/tracer/core/min_max_levels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QN::tracer {

namespace {

constexpr ValueRange kEmpty{std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};

void Widen(ValueRange& range, double value) {
    if (!std::isfinite(value)) return;
    if (value < range.low) range.low = value;
    if (value > range.high) range.high = value;
}

void Widen(ValueRange& range, const ValueRange& part) {
    if (part.low < range.low) range.low = part.low;
    if (part.high > range.high) range.high = part.high;
}

}  // namespace

MinMaxLevels::MinMaxLevels(const util::TraceSamples& samples) {
    const util::Column<double>& values = samples.values();
    if (values.size() <= kBlock) return;
    // Each block's range is made where it can stay in registers, then stored once.
    util::Column<ValueRange> level;
    level.reserve((values.size() + kBlock - 1) / kBlock);
    for (std::size_t first = 0; first < values.size(); first += kBlock) {
        ValueRange range = kEmpty;
        const std::size_t last = std::min(first + kBlock, values.size());
        for (std::size_t i = first; i < last; ++i) Widen(range, values[i]);
        level.push_back(range);
    }
    levels_.push_back(std::move(level));
    while (levels_.back().size() > kBlock) {
        const util::Column<ValueRange>& below = levels_.back();
        util::Column<ValueRange> above((below.size() + kBlock - 1) / kBlock, kEmpty);
        for (std::size_t i = 0; i < below.size(); ++i) Widen(above[i / kBlock], below[i]);
        levels_.push_back(std::move(above));
    }
}

ValueRange MinMaxLevels::Range(const util::TraceSamples& samples, std::size_t first,
                               std::size_t last) const {
    const util::Column<double>& values = samples.values();
    ValueRange range = kEmpty;
    // The ragged ends of the run at each level are taken one by one; what lies between them is
    // whole blocks, which the level above holds as single entries.
    std::size_t level = 0;
    auto take = [&](std::size_t i) {
        if (level == 0) Widen(range, values[i]);
        else Widen(range, levels_[level - 1][i]);
    };
    while (first < last) {
        if (level == levels_.size()) {
            for (std::size_t i = first; i < last; ++i) take(i);
            break;
        }
        while (first < last && first % kBlock != 0) take(first++);
        while (first < last && last % kBlock != 0) take(--last);
        first /= kBlock;
        last /= kBlock;
        ++level;
    }
    return range;
}

}  // namespace QN::tracer
