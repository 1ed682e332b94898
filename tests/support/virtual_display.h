#pragma once
#include <string>

#include <sys/types.h>

namespace kerb::test {

// A private X display for tests that open windows: Xvfb, started on a free display number the first
// time a test asks and stopped when the test program ends. SDL is pointed at it (DISPLAY, the x11 video
// driver), so the windows tests open get Mesa's software OpenGL and OpenGL ES. Where Xvfb is missing or
// does not start, running() is false and problem() says why, and the tests skip.
class VirtualDisplay {
public:
    static VirtualDisplay& shared();
    ~VirtualDisplay();

    bool running() const { return pid_ > 0; }
    const std::string& problem() const { return problem_; }

private:
    VirtualDisplay();

    pid_t pid_ = -1;
    std::string problem_;
};

}  // namespace kerb::test
