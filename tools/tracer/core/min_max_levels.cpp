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

// Written without branches on the values, so that the compiler does several at a time: the ragged
// ends of every pixel column's run pass through here.
void WidenByValues(ValueRange& range, const double* values, std::size_t count) {
    double low = range.low, high = range.high;
    for (std::size_t i = 0; i < count; ++i) {
        const double v = values[i];
        const bool finite = std::fabs(v) <= std::numeric_limits<double>::max();
        low = finite && v < low ? v : low;
        high = finite && v > high ? v : high;
    }
    range.low = low;
    range.high = high;
}

void WidenByRanges(ValueRange& range, const ValueRange* parts, std::size_t count) {
    double low = range.low, high = range.high;
    for (std::size_t i = 0; i < count; ++i) {
        low = parts[i].low < low ? parts[i].low : low;
        high = parts[i].high > high ? parts[i].high : high;
    }
    range.low = low;
    range.high = high;
}

}  // namespace

MinMaxLevels::MinMaxLevels(const util::TraceSamples& samples) {
    const util::Column<double>& values = samples.values();
    // Each block's range is made where it can stay in registers, then stored once; the
    // infinities are noted on the same pass.
    const bool blocks = values.size() > kBlock;
    util::Column<ValueRange> level;
    if (blocks) level.reserve((values.size() + kBlock - 1) / kBlock);
    for (std::size_t first = 0; first < values.size(); first += kBlock) {
        ValueRange range = kEmpty;
        const std::size_t last = std::min(first + kBlock, values.size());
        for (std::size_t i = first; i < last; ++i) {
            const double v = values[i];
            if (std::isinf(v)) (v > 0 ? plusInfinities_ : minusInfinities_).push_back(i);
            Widen(range, v);
        }
        if (blocks) level.push_back(range);
    }
    if (!blocks) return;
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
    auto take = [&](std::size_t from, std::size_t to) {
        if (level == 0) WidenByValues(range, values.data() + from, to - from);
        else WidenByRanges(range, levels_[level - 1].data() + from, to - from);
    };
    while (first < last) {
        if (level == levels_.size()) {
            take(first, last);
            break;
        }
        const std::size_t up = std::min((first + kBlock - 1) / kBlock * kBlock, last);
        take(first, up);
        first = up;
        const std::size_t down = std::max(last / kBlock * kBlock, first);
        take(down, last);
        last = down;
        first /= kBlock;
        last /= kBlock;
        ++level;
    }
    return range;
}

MinMaxLevels::Infinities MinMaxLevels::InfinitiesIn(std::size_t first, std::size_t last) const {
    const auto within = [first, last](const std::vector<std::size_t>& positions) {
        const auto it = std::lower_bound(positions.begin(), positions.end(), first);
        return it != positions.end() && *it < last;
    };
    return {within(plusInfinities_), within(minusInfinities_)};
}

void MinMaxLevels::Prefetch(const util::TraceSamples& samples, std::size_t position) const {
    constexpr std::size_t kLine = 64;
    const util::Column<double>& values = samples.values();
    if (values.empty()) return;
    // The whole block of samples around the position (the ragged ends on both of its sides), and
    // the entries of the blocks after it on the level above.
    const std::size_t block = std::min(position, values.size() - 1) / kBlock * kBlock;
    const char* first = reinterpret_cast<const char*>(values.data() + block);
    const char* last =
        reinterpret_cast<const char*>(values.data() + std::min(block + kBlock, values.size()));
    for (const char* p = first; p < last; p += kLine) __builtin_prefetch(p);
    if (levels_.empty()) return;
    const util::Column<ValueRange>& above = levels_.front();
    const std::size_t entry = std::min(block / kBlock, above.size() - 1);
    __builtin_prefetch(above.data() + entry);
    __builtin_prefetch(above.data() + std::min(entry + 4, above.size() - 1));
}

}  // namespace QN::tracer
