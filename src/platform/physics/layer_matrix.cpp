/*
 * Keeps the table symmetric: setMeets writes a pair into both layers' rows, and fromRows builds a
 * whole table through it.
 */
#include "platform/physics/layer_matrix.h"

#include <cassert>
#include <cstddef>

namespace kerb {

LayerMatrix::LayerMatrix() { rows_.fill(kAllLayers); }

LayerMatrix LayerMatrix::fromRows(const std::vector<uint32_t>& rows) {
    auto row = [&](int layer) { return std::size_t(layer) < rows.size() ? rows[std::size_t(layer)] : kAllLayers; };
    LayerMatrix m;
    // With row 0 = 0b10 and row 1 = 0, layer 0 asks for layer 1 but not the reverse, so both bits
    // are cleared.
    for (int a = 0; a < kLayers; ++a)
        for (int b = 0; b < kLayers; ++b) m.setMeets(a, b, ((row(a) >> b) & 1u) && ((row(b) >> a) & 1u));
    return m;
}

void LayerMatrix::setMeets(int a, int b, bool meet) {
    assert(a >= 0 && a < kLayers && b >= 0 && b < kLayers);
    uint32_t bitA = 1u << a, bitB = 1u << b;
    if (meet) {
        rows_[a] |= bitB;
        rows_[b] |= bitA;
    } else {
        rows_[a] &= ~bitB;
        rows_[b] &= ~bitA;
    }
}

}  // namespace kerb
