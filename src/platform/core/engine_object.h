#pragma once
#include "platform/core/object_id.h"

namespace kerb {

// Base of everything a handle can point at (scene objects and components). Registered in the
// Registry for its whole life (a pooled scene object: for each of its lives); a copy is a new object
// and gets a new id.
class EngineObject {
public:
    EngineObject();
    EngineObject(const EngineObject&);
    EngineObject& operator=(const EngineObject&) = delete;
    virtual ~EngineObject();

    ObjectId id() const { return id_; }

protected:
    // For copies kept in the pool (CopyPool): out of the registry while dead, so that every handle to the
    // old life reads empty, and in again with a new id when the copy is built anew.
    void retireId();
    void renewId();

private:
    ObjectId id_;
};

}  // namespace kerb
