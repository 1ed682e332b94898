#pragma once
#include <vector>

#include "platform/core/object_id.h"

namespace kerb {

class EngineObject;

// The process-wide table behind handles: each live object has a slot; freeing a slot bumps its
// generation, so every handle to the old object reads empty from then on.
class Registry {
public:
    // Inline: every handle read goes through it, many thousand times a frame.
    static Registry& global() {
        static Registry r;
        return r;
    }

    ObjectId add(EngineObject* object);
    void remove(ObjectId id);
    EngineObject* find(ObjectId id) const {
        if (id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    size_t liveCount() const { return live_; }

private:
    Registry();
    struct Slot {
        EngineObject* object = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    size_t live_ = 0;
};

}  // namespace kerb
