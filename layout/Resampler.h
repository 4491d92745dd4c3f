// Smooth scaling of 24-bit pixels: the average of the covered source pixels
// when shrinking, bilinear when enlarging, each axis on its own.
//
// Separable and in fixed point: the weights of both axes are worked out
// once per call; each pass mixes 8-bit pixels into 16-bit values (8
// fractional bits) and the second pass rounds back to 8 bits. The axis that
// shrinks more goes first, so the pass that gathers across a row runs over
// as few rows as possible; when enlarging, source rows mixed across are kept
// in a small cache and reused by every target row that needs them.
#pragma once

#include "layout/PixelView.h"

namespace velmora {

// How target pixels along one axis meet the source: the edge of the
// target's pixel t lies at source coordinate `start + (offset + t) / scale`
// (`scale` is target pixels per source pixel; `offset` places a piece inside
// a larger target, so that the pieces of one picture match it exactly). Only
// source pixels `first` to `last` are read: the part of the picture that
// shows, so nothing beyond it bleeds in at the edges.
struct AxisMap {
    double start = 0.0;
    double scale = 1.0;
    int offset = 0;
    int first = 0;
    int last = 0;
};

// Fills all of `target` from `source` along the two maps. `across` and
// `down` must keep first <= last inside the source.
void Resample(ConstPixelView source, const AxisMap& across, const AxisMap& down, PixelView target);

} // namespace velmora
