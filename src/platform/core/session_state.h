#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace kerb {

// The class-wide state of one run: what components share across objects and scene loads (the one
// `Instance` of a class, hand-over flags between scenes, values taken from the settings at start).
// The engine owns it, so that a new engine starts with all of it fresh, and reset() drops all of it at
// once; nothing class-wide lives in statics that outlast a run or a test.
//
// Each kind of state is a default-constructible type, made on first use by get<T>(). A kind's default
// member values are its state at application start.
class SessionState {
public:
    template <class T>
    T& get() {
        const size_t kind = kindOf<T>();
        if (kind >= parts_.size()) parts_.resize(kind + 1);
        if (!parts_[kind]) parts_[kind] = std::make_unique<Part<T>>();
        return static_cast<Part<T>&>(*parts_[kind]).value;
    }

    // Back to application start. Between runs or tests only: references from get() no longer hold.
    void reset() { parts_.clear(); }

private:
    struct PartBase {
        virtual ~PartBase() = default;
    };
    template <class T>
    struct Part : PartBase {
        T value{};
    };

    // A small number per kind, handed out on first use, so that get() is an index, not a lookup.
    static size_t nextKind();
    template <class T>
    static size_t kindOf() {
        static const size_t kind = nextKind();
        return kind;
    }

    std::vector<std::unique_ptr<PartBase>> parts_;
};

// The session of the running engine (there is one engine at a time).
SessionState& currentSession();

}  // namespace kerb
