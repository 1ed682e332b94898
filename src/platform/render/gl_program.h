#pragma once
#include <string>
#include <string_view>

#include "platform/render/gl.h"

namespace kerb {

// A linked vertex + fragment shader pair from two files of the shaders folder (ShaderSources), named by
// the vertex file's stem in messages. Both stages are one source for desktop OpenGL, OpenGL ES and
// WebGL: the context's version line (Window::shaderHeader) goes in front. A stage that is missing or
// fails to compile or link is logged with the driver's message, and the program stays empty (drawing
// with it shows nothing).
class GlProgram {
public:
    GlProgram(const std::string& header, std::string_view vertexFile, std::string_view fragmentFile);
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
