/*
 * Compiles two shader files and links them into one OpenGL program. The constructor passes each
 * file through `compile`, which returns 0 on failure, and links only when both stages exist;
 * `program_` stays 0 otherwise, which is what `ok` tests. Construction and destruction both call
 * OpenGL, so they need the context to be current.
 */
#include "platform/render/gl_program.h"

#include <vector>

#include "platform/core/log.h"
#include "platform/render/shader_sources.h"

namespace kerb {
namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating zero and is 0 when there is no log. At least
    // one byte is kept so that the result is then an empty string.
    std::vector<char> text(size_t(length > 0 ? length : 1), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, GLsizei(text.size()), nullptr, text.data());
    else
        glGetShaderInfoLog(object, GLsizei(text.size()), nullptr, text.data());
    return text.data();
}

GLuint compile(GLenum stage, const std::string& header, std::string_view file) {
    std::string error;
    auto source = ShaderSources::stage(file, &error);
    if (!source) {
        Log::error("shader " + error);
        return 0;
    }
    GLuint shader = glCreateShader(stage);
    // OpenGL joins the two strings into one source. The header goes first because a `#version`
    // line must precede everything else.
    const char* parts[] = {header.c_str(), source->c_str()};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log is read before the shader is deleted, since it goes with the object.
        Log::error("shader " + std::string(file) + " does not compile: " + infoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(const std::string& header, std::string_view vertexFile, std::string_view fragmentFile) {
    GLuint vs = compile(GL_VERTEX_SHADER, header, vertexFile);
    // Compiled even when the vertex stage has failed, so one run logs the errors of both files.
    GLuint fs = compile(GL_FRAGMENT_SHADER, header, fragmentFile);
    if (vs && fs) {
        program_ = glCreateProgram();
        glAttachShader(program_, vs);
        glAttachShader(program_, fs);
        glLinkProgram(program_);
        GLint ok = GL_FALSE;
        glGetProgramiv(program_, GL_LINK_STATUS, &ok);
        if (!ok) {
            Log::error("shaders " + std::string(vertexFile) + " and " + std::string(fragmentFile) +
                       " do not link: " + infoLog(program_, true));
            glDeleteProgram(program_);
            program_ = 0;
        }
    }
    // Shaders attached to a linked program are only marked for deletion here and go when the
    // program does. After a failure this frees whichever stage did compile.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
}

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

}  // namespace kerb
