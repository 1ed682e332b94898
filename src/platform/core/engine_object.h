#pragma once
#include "platform/core/object_id.h"

namespace kerb {

// Base of everything a handle can point at (scene objects and components). Registered in the
// Registry for its whole life; a copy is a new object and gets a new id.
class EngineObject {
public:
    EngineObject();
    EngineObject(const EngineObject&);
    EngineObject& operator=(const EngineObject&) = delete;
    virtual ~EngineObject();

    ObjectId id() const { return id_; }

private:
    ObjectId id_;
};

}  // namespace kerb
