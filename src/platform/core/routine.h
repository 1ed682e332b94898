#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
namespace kerb {
namespace coro = std;
}
#else
// The browser build's standard library (emscripten's) still has them under experimental.
#include <experimental/coroutine>
namespace kerb {
namespace coro = std::experimental;
}
#endif
#include <exception>
#include <utility>

namespace kerb {

// A waiting routine: a coroutine on a component that waits scaled seconds or one frame between steps.
//   Routine stopcar() { co_await waitSeconds(0.6f); freeze(); }
//   startRoutine(stopcar());
// It runs at once up to its first wait; the scheduler resumes it between frames. It ends early, without
// resuming, when its component's object is deactivated or destroyed.
class Routine {
public:
    struct promise_type {
        enum class Wait { None, Seconds, Frame };
        Wait wait = Wait::None;
        float seconds = 0.0f;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return bool(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    // Resumes to the next wait; rethrows what the routine threw.
    void resume() {
        handle_.promise().wait = promise_type::Wait::None;
        handle_.resume();
        if (handle_.promise().error) std::rethrow_exception(std::exchange(handle_.promise().error, nullptr));
    }
    promise_type& promise() { return handle_.promise(); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// co_await waitSeconds(s): resume once s scaled seconds have passed.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::promise_type::Wait::Seconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};
inline WaitSeconds waitSeconds(float seconds) { return {seconds}; }

// co_await nextFrame(): resume in the next frame, whatever the time scale.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = Routine::promise_type::Wait::Frame; }
    void await_resume() const noexcept {}
};
inline WaitFrame nextFrame() { return {}; }

}  // namespace kerb
