/*
 * Compiles a vertex and a fragment source, links them into one program object and uploads uniform
 * values to it. Both stages go through Compile, and a failure there or at the link leaves the
 * constructor as an exception, after the GL objects made so far are deleted. The matrix and vector
 * setters by name look up a location and pass it to the static setters. glUniform calls write to
 * the program in use, so Use() has to come before any Set.
 */
#include "engine/render_gl/ShaderProgram.h"

#include <stdexcept>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

namespace engine::render_gl {

namespace {
GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The extra char keeps the buffer non-empty and zero-terminated even when the driver
        // reports a log length of 0.
        std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader does not compile: ") + log.data());
    }
    return shader;
}
}  // namespace

ShaderProgram::ShaderProgram(const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = 0;
    try {
        fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // A shader name has no owner that cleans up, so the first one is released here before the
        // exception goes on.
        glDeleteShader(vertex);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    // GL only flags an attached shader for deletion and frees it along with the program, so no
    // later path has to release these two.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
        glGetProgramInfoLog(program_, length, nullptr, log.data());
        // The destructor does not run when the constructor throws, so the program is deleted here.
        glDeleteProgram(program_);
        throw std::runtime_error(std::string("shader program does not link: ") + log.data());
    }
}

ShaderProgram::~ShaderProgram() {
    glDeleteProgram(program_);
}

void ShaderProgram::Set(const char* name, const glm::mat4& value) const {
    // An unknown or optimised-out name gives location -1, which glUniform calls ignore without an
    // error.
    Set(Uniform(name), value);
}
void ShaderProgram::Set(const char* name, const glm::mat3& value) const {
    Set(Uniform(name), value);
}
void ShaderProgram::Set(const char* name, glm::vec3 value) const {
    Set(Uniform(name), value);
}
void ShaderProgram::Set(const char* name, glm::vec4 value) const {
    Set(Uniform(name), value);
}
void ShaderProgram::Set(GLint location, const glm::mat4& value) {
    // GL_FALSE means no transpose: glm already stores matrices column by column, as GL reads them.
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}
void ShaderProgram::Set(GLint location, const glm::mat3& value) {
    glUniformMatrix3fv(location, 1, GL_FALSE, glm::value_ptr(value));
}
void ShaderProgram::Set(GLint location, glm::vec3 value) {
    glUniform3fv(location, 1, glm::value_ptr(value));
}
void ShaderProgram::Set(GLint location, glm::vec4 value) {
    glUniform4fv(location, 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* name, float value) const {
    glUniform1f(Uniform(name), value);
}
void ShaderProgram::Set(const char* name, int value) const {
    glUniform1i(Uniform(name), value);
}

}  // namespace engine::render_gl
