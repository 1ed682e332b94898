#pragma once

namespace kerb {

// Run-time state of a component that its copies must not inherit: a template instance starts from T{}
// (unlinked from the physics world, no input source) while its scene fields are copied as usual.
template <class T>
class FreshOnCopy {
public:
    FreshOnCopy() = default;
    FreshOnCopy(const FreshOnCopy&) {}
    FreshOnCopy& operator=(const FreshOnCopy&) { return *this; }

    T value{};
};

}  // namespace kerb
