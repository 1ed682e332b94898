#pragma once
#include <string>

#include <epoxy/gl.h>

namespace kerb {

// A linked vertex + fragment shader pair. Both stages are one source for desktop OpenGL and OpenGL ES:
// the context's version line (Window::shaderHeader) goes in front. A stage that fails to compile or link
// is logged with the driver's message, and the program stays empty (drawing with it shows nothing).
class GlProgram {
public:
    GlProgram(const std::string& header, const char* vertexSource, const char* fragmentSource, const char* name);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool ok() const { return program_ != 0; }
    void use() const { glUseProgram(program_); }
    GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }

private:
    GLuint program_ = 0;
};

}  // namespace kerb
