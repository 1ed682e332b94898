#pragma once
#include <cstdint>
#include <functional>

namespace kerb {

// Slot index plus generation. Index 0 is never used, so a default id is empty.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool empty() const { return index == 0; }
    friend auto operator<=>(ObjectId, ObjectId) = default;
};

}  // namespace kerb

template <>
struct std::hash<kerb::ObjectId> {
    size_t operator()(kerb::ObjectId id) const noexcept {
        return std::hash<uint64_t>()((uint64_t(id.generation) << 32) | id.index);
    }
};
