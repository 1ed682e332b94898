/*
 * Stores torn-down copies of templates and hands them back by template id. keep() ends the
 * components' lives and flattens their memory into one depth-first list, which Engine::copyTree()
 * later walks in the same order; take() returns the newest copy whose tree still fits.
 */
#include "platform/core/copy_pool.h"

#include <new>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace kerb {
namespace {

// The component's destructor has already run, so only the raw memory is given back.
void free(CopyPool::KeptComponent& kept) {
    ::operator delete(kept.memory);
    kept.memory = nullptr;
}

// Whether `kept` has the tree of `source`: as many children throughout, leaving out those of the source
// that are being destroyed (a copy leaves them out too).
bool sameShape(const GameObject& source, const GameObject& kept) {
    // k counts the source children that are not being destroyed: with one of three pending, `kept`
    // must have two.
    size_t k = 0;
    for (size_t i = 0; i < source.childCount(); ++i) {
        const GameObject& child = source.child(i);
        if (child.destroyPending()) continue;
        if (k >= kept.childCount() || !sameShape(child, kept.child(k))) return false;
        ++k;
    }
    return k == kept.childCount();
}

}  // namespace

CopyPool::Spare::~Spare() {
    for (KeptComponent& kept : components) free(kept);
}

CopyPool::~CopyPool() = default;

void CopyPool::keep(ObjectId source, std::unique_ptr<GameObject> copy) {
    std::vector<Spare>& kept = spares_[source];
    if (kept.size() >= kPerTemplate) return;  // `copy` is freed as usual
    Spare spare;
    spare.components.reserve(32);
    std::vector<GameObject*> pending{copy.get()};
    while (!pending.empty()) {  // depth first, children in order
        GameObject& o = *pending.back();
        pending.pop_back();
        for (auto& c : o.components_) {
            // Read before the life ends; afterwards the component can no longer be asked.
            const std::type_info& cls = c->cloneClass();
            if (void* memory = c->endLifeKeepingMemory()) {
                c.release();
                spare.components.push_back({memory, &cls});
            } else {
                c.reset();
                // There is no memory to reuse, but the entry keeps the later ones in step with the
                // template's components.
                spare.components.push_back({nullptr, &cls});
            }
        }
        spare.components.push_back({});
        o.components_.clear();
        o.retireId();
        // Pushed last to first, so that child 0 is popped next.
        for (size_t i = o.childCount(); i-- > 0;) pending.push_back(&o.child(i));
    }
    spare.root = std::move(copy);
    kept.push_back(std::move(spare));
}

CopyPool::Spare CopyPool::take(const GameObject& source) {
    auto it = spares_.find(source.id());
    if (it == spares_.end()) return {};
    std::vector<Spare>& kept = it->second;
    while (!kept.empty()) {
        Spare spare = std::move(kept.back());
        kept.pop_back();
        // Only the children are compared here; copyTree() checks the class of each component.
        if (sameShape(source, *spare.root)) return spare;
    }
    return {};
}

void CopyPool::dropOrphans() {
    std::erase_if(spares_, [](const auto& entry) { return Registry::global().find(entry.first) == nullptr; });
}

}  // namespace kerb
