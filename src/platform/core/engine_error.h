#pragma once
#include <stdexcept>

namespace kerb {

// Raised for misuse the game can survive, such as dereferencing an empty handle. The frame loop catches
// it at the callback boundary, logs it once with the component, object path and callback, and goes on.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace kerb
