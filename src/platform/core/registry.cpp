/*
 * Gives each EngineObject an id of slot index and generation at construction, copies included, and
 * takes it back at destruction or in retireId().
 */
#include "platform/core/registry.h"

#include <cassert>

#include "platform/core/engine_object.h"

namespace kerb {

// Slot 0 never gets an object, so find() at index 0 returns null.
Registry::Registry() { slots_.resize(1); }

ObjectId Registry::add(EngineObject* object) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    slots_[index].object = object;
    ++live_;
    return ObjectId{index, slots_[index].generation};
}

void Registry::remove(ObjectId id) {
    assert(find(id) != nullptr);
    Slot& s = slots_[id.index];
    s.object = nullptr;
    ++s.generation;
    free_.push_back(id.index);
    --live_;
}

EngineObject::EngineObject() : id_(Registry::global().add(this)) {}
EngineObject::EngineObject(const EngineObject&) : id_(Registry::global().add(this)) {}
EngineObject::~EngineObject() {
    if (!id_.empty()) Registry::global().remove(id_);
}

void EngineObject::retireId() {
    Registry::global().remove(id_);
    // Emptied so that the destructor does not remove the same id a second time.
    id_ = ObjectId{};
}

void EngineObject::renewId() {
    assert(id_.empty());
    id_ = Registry::global().add(this);
}

}  // namespace kerb
