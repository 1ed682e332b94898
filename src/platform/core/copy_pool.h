#pragma once
#include <cstddef>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/object_id.h"

namespace kerb {

class GameObject;

// Copies of templates that were destroyed, kept per template so that the next copy of the same template
// is built into their objects and their components' memory instead of allocating it all again (traffic
// cars, passengers and radar dots come and go every few seconds).
//
// A kept copy is dead: its ids are retired, so every handle to it reads empty; its components' lives have
// ended (destructors run, only their memory is kept); it is in no list of the engine. Taking one back
// gives the engine an outline of the template's shape to build the new copy into; it then sets every
// field from the template exactly as for a fresh copy.
class CopyPool {
public:
    // At most this many kept copies per template: a burst of destructions keeps no more memory than that.
    static constexpr size_t kPerTemplate = 64;

    // The memory of one component whose life ended, and the class it was; null for both ends the
    // components of one object.
    struct KeptComponent {
        void* memory = nullptr;
        const std::type_info* cls = nullptr;
    };
    // A kept copy: the tree of objects, and the memory of their components, object by object in
    // depth-first order, each object's list ended by an empty entry.
    struct Spare {
        Spare() = default;
        Spare(Spare&&) noexcept = default;
        Spare& operator=(Spare&&) = delete;
        ~Spare();
        std::unique_ptr<GameObject> root;
        std::vector<KeptComponent> components;
    };

    CopyPool() = default;
    CopyPool(const CopyPool&) = delete;
    ~CopyPool();

    // Keeps `copy`, a destroyed and torn-down copy of the template `source`: retires the ids of its
    // objects and ends its components' lives. A full pool frees it instead.
    void keep(ObjectId source, std::unique_ptr<GameObject> copy);
    // A kept copy of `source` that has its shape now (the same children and component classes
    // throughout), or an empty Spare. Kept copies that no longer fit are freed.
    Spare take(const GameObject& source);
    // Frees the kept copies of templates that are gone.
    void dropOrphans();

    // Copies from templates so far, and how many of them were built into a kept copy.
    long copies() const { return copies_; }
    long reuses() const { return reuses_; }
    void countCopy(bool reused) {
        ++copies_;
        if (reused) ++reuses_;
    }

private:
    std::unordered_map<ObjectId, std::vector<Spare>> spares_;
    long copies_ = 0;
    long reuses_ = 0;
};

}  // namespace kerb
