#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace kerb {

// Which collision layers meet (collide, fire triggers, are seen by rays cast for the other layer).
// Layers are 0..31, the layer of each collider's scene object. Symmetric by construction.
class LayerMatrix {
public:
    static constexpr int kLayers = 32;
    static constexpr uint32_t kAllLayers = 0xffffffffu;

    // Every layer meets every layer.
    LayerMatrix();
    // Row i bit j set: layer i meets layer j (the settings' collision layers). A pair meets only when
    // both rows say so, so a lopsided matrix can never make one side collide with a side that ignores
    // it; layers past the last row meet every layer.
    static LayerMatrix fromRows(const std::vector<uint32_t>& rows);

    bool meets(int a, int b) const { return (rows_[a] >> b) & 1u; }
    void setMeets(int a, int b, bool meet);
    // The layers that `layer` meets, one bit each.
    uint32_t mask(int layer) const { return rows_[layer]; }

    friend bool operator==(const LayerMatrix&, const LayerMatrix&) = default;

private:
    std::array<uint32_t, kLayers> rows_;
};

}  // namespace kerb
