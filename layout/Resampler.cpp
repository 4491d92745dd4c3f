#include "layout/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace velmora {

namespace {

// Weights are fractions of 1 << kWeightBits. The first pass keeps 8
// fractional bits (8-bit pixels become 16-bit values), the second rounds
// them away again: products stay inside 32 bits since no weight is negative.
constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;
constexpr int kToWideShift = kWeightBits - 8;
constexpr int kToByteShift = kWeightBits + 8;

// The source pixels each target pixel along one axis mixes: `taps`
// neighbours from `firstSource[t]` (counted from `lowest`), weighted by
// weights[t * taps + k]. Every target pixel has the same number of taps
// (unused ones weigh nothing), so the inner loops have a fixed length.
struct AxisTaps {
    int taps = 1;
    int lowest = 0;
    int highest = 0;
    std::vector<int> firstSource;
    std::vector<std::int16_t> weights;
};

struct RawTaps {
    int low = 0;
    std::vector<double> weights;

    void Add(long index, double weight) {
        if (!(weight > 0.0)) return;
        const int i = static_cast<int>(index);
        if (weights.empty()) {
            low = i;
            weights.push_back(weight);
            return;
        }
        if (i < low) {
            weights.insert(weights.begin(), static_cast<std::size_t>(low - i), 0.0);
            low = i;
        }
        const auto at = static_cast<std::size_t>(i - low);
        if (at >= weights.size()) weights.resize(at + 1, 0.0);
        weights[at] += weight;
    }
};

AxisTaps BuildTaps(const AxisMap& map, int count) {
    std::vector<RawTaps> raw(static_cast<std::size_t>(count));
    auto clamped = [&map](double index) {
        return std::clamp(static_cast<long>(index), static_cast<long>(map.first),
                          static_cast<long>(map.last));
    };
    std::size_t taps = 1;
    for (int t = 0; t < count; ++t) {
        RawTaps& pixel = raw[static_cast<std::size_t>(t)];
        const double edge = map.start + (map.offset + t) / map.scale;
        if (map.scale >= 1.0) {
            // Bilinear between the two nearest source pixel centres.
            const double centre = edge + 0.5 / map.scale - 0.5;
            const double base = std::floor(centre);
            const double fraction = centre - base;
            pixel.Add(clamped(base), 1.0 - fraction);
            pixel.Add(clamped(base + 1), fraction);
        } else {
            // Each source pixel by how much of it the target pixel covers.
            const double to = map.start + (map.offset + t + 1) / map.scale;
            for (double s = std::floor(edge); s < to; s += 1.0)
                pixel.Add(clamped(s), std::min(s + 1.0, to) - std::max(s, edge));
        }
        if (pixel.weights.empty()) pixel.Add(clamped(edge), 1.0);
        taps = std::max(taps, pixel.weights.size());
    }

    AxisTaps axis;
    axis.taps = static_cast<int>(taps);
    axis.firstSource.resize(static_cast<std::size_t>(count));
    axis.weights.assign(static_cast<std::size_t>(count) * taps, 0);
    axis.lowest = map.last;
    axis.highest = map.first;
    for (int t = 0; t < count; ++t) {
        const RawTaps& pixel = raw[static_cast<std::size_t>(t)];
        // Shifted left where the fixed tap count would run past the last
        // readable pixel; the shift moves the weights along with it.
        const int first = std::max(map.first, std::min(pixel.low, map.last + 1 - axis.taps));
        const int shift = pixel.low - first;
        double total = 0.0;
        for (double w : pixel.weights) total += w;
        std::int16_t* weights = &axis.weights[static_cast<std::size_t>(t) * taps];
        int sum = 0;
        int largest = shift;
        for (std::size_t k = 0; k < pixel.weights.size(); ++k) {
            const int at = shift + static_cast<int>(k);
            weights[at] = static_cast<std::int16_t>(std::lround(pixel.weights[k] / total * kWeightOne));
            sum += weights[at];
            if (weights[at] > weights[largest]) largest = at;
        }
        // Exactly one in total, so flat areas keep their colour exactly.
        weights[largest] = static_cast<std::int16_t>(weights[largest] + (kWeightOne - sum));
        axis.firstSource[static_cast<std::size_t>(t)] = first;
        axis.lowest = std::min(axis.lowest, first);
        axis.highest = std::max(axis.highest, first + axis.taps - 1);
    }
    for (int& first : axis.firstSource) first -= axis.lowest;
    return axis;
}

// One target row from a source row: out[3t + c] mixes the taps of pixel t.
// `row` starts at the axis's lowest source pixel. Taps == 0: any count.
template <int Taps, int Shift, typename In, typename Out>
void MixAcross(const In* row, const AxisTaps& axis, int count, Out* out) {
    const int taps = Taps > 0 ? Taps : axis.taps;
    const std::int16_t* weights = axis.weights.data();
    constexpr std::int32_t half = 1 << (Shift - 1);
    for (int t = 0; t < count; ++t, weights += taps) {
        const In* p = row + axis.firstSource[static_cast<std::size_t>(t)] * 3;
        std::int32_t s0 = half, s1 = half, s2 = half;
        for (int k = 0; k < taps; ++k) {
            const std::int32_t w = weights[k];
            s0 += p[3 * k] * w;
            s1 += p[3 * k + 1] * w;
            s2 += p[3 * k + 2] * w;
        }
        out[3 * t] = static_cast<Out>(s0 >> Shift);
        out[3 * t + 1] = static_cast<Out>(s1 >> Shift);
        out[3 * t + 2] = static_cast<Out>(s2 >> Shift);
    }
}

// One target row from `taps` rows, element by element.
template <int Taps, int Shift, typename In, typename Out>
void MixDown(const In* const* rows, const std::int16_t* weights, int runtimeTaps, std::size_t count,
             Out* out) {
    const int taps = Taps > 0 ? Taps : runtimeTaps;
    constexpr std::int32_t half = 1 << (Shift - 1);
    for (std::size_t i = 0; i < count; ++i) {
        std::int32_t sum = half;
        for (int k = 0; k < taps; ++k) sum += rows[k][i] * static_cast<std::int32_t>(weights[k]);
        out[i] = static_cast<Out>(sum >> Shift);
    }
}

// Calls `run` with the tap count as a constant for the common counts.
template <typename Run>
void WithTaps(int taps, Run&& run) {
    switch (taps) {
    case 1:
        return run(std::integral_constant<int, 1>{});
    case 2:
        return run(std::integral_constant<int, 2>{});
    case 3:
        return run(std::integral_constant<int, 3>{});
    case 4:
        return run(std::integral_constant<int, 4>{});
    case 5:
        return run(std::integral_constant<int, 5>{});
    case 6:
        return run(std::integral_constant<int, 6>{});
    default:
        return run(std::integral_constant<int, 0>{});
    }
}

// Rows mixed first, then across: for shrinking, where target rows are
// fewer than the source rows they cover.
void DownThenAcross(ConstPixelView source, const AxisTaps& across, const AxisTaps& down, PixelView target) {
    const std::size_t columns = static_cast<std::size_t>(across.highest - across.lowest + 1) * 3;
    std::vector<std::uint16_t> mixed(columns);
    std::vector<const std::uint8_t*> rows(static_cast<std::size_t>(down.taps));
    for (int y = 0; y < target.height; ++y) {
        const int first = down.lowest + down.firstSource[static_cast<std::size_t>(y)];
        for (int k = 0; k < down.taps; ++k)
            rows[static_cast<std::size_t>(k)] = source.Row(first + k) + std::ptrdiff_t{across.lowest} * 3;
        const std::int16_t* weights = &down.weights[static_cast<std::size_t>(y) * down.taps];
        WithTaps(down.taps, [&](auto taps) {
            MixDown<decltype(taps)::value, kToWideShift>(rows.data(), weights, down.taps, columns,
                                                         mixed.data());
        });
        WithTaps(across.taps, [&](auto taps) {
            MixAcross<decltype(taps)::value, kToByteShift>(mixed.data(), across, target.width, target.Row(y));
        });
    }
}

// Source rows mixed across first, each once, kept in a ring of as many rows
// as a target row mixes; then down: for enlarging, where several target
// rows share the same source rows.
void AcrossThenDown(ConstPixelView source, const AxisTaps& across, const AxisTaps& down, PixelView target) {
    const std::size_t width = static_cast<std::size_t>(target.width) * 3;
    const auto slots = static_cast<std::size_t>(down.taps);
    std::vector<std::uint16_t> cache(slots * width);
    std::vector<int> cachedRow(slots, -1);
    std::vector<const std::uint16_t*> rows(slots);
    for (int y = 0; y < target.height; ++y) {
        const int first = down.lowest + down.firstSource[static_cast<std::size_t>(y)];
        for (int k = 0; k < down.taps; ++k) {
            const int row = first + k;
            const std::size_t slot = static_cast<std::size_t>(row) % slots;
            std::uint16_t* line = &cache[slot * width];
            if (cachedRow[slot] != row) {
                const std::uint8_t* from = source.Row(row) + std::ptrdiff_t{across.lowest} * 3;
                WithTaps(across.taps, [&](auto taps) {
                    MixAcross<decltype(taps)::value, kToWideShift>(from, across, target.width, line);
                });
                cachedRow[slot] = row;
            }
            rows[static_cast<std::size_t>(k)] = line;
        }
        const std::int16_t* weights = &down.weights[static_cast<std::size_t>(y) * down.taps];
        WithTaps(down.taps, [&](auto taps) {
            MixDown<decltype(taps)::value, kToByteShift>(rows.data(), weights, down.taps, width,
                                                         target.Row(y));
        });
    }
}

} // namespace

void Resample(ConstPixelView source, const AxisMap& across, const AxisMap& down, PixelView target) {
    if (source.Empty() || target.Empty()) return;
    const AxisTaps columns = BuildTaps(across, target.width);
    const AxisTaps rows = BuildTaps(down, target.height);
    if (down.scale < 1.0)
        DownThenAcross(source, columns, rows, target);
    else
        AcrossThenDown(source, columns, rows, target);
}

} // namespace velmora
