#pragma once

#include <string>

#include <epoxy/gl.h>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::render_gl {

// A linked vertex + fragment program; throws with the driver's log when either fails.
class ShaderProgram {
public:
    ShaderProgram(const char* vertexSource, const char* fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void Use() const { glUseProgram(program_); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    void Set(const char* name, const glm::mat4& value) const;
    void Set(const char* name, const glm::mat3& value) const;
    void Set(const char* name, glm::vec3 value) const;
    void Set(const char* name, glm::vec4 value) const;
    void Set(const char* name, float value) const;
    void Set(const char* name, int value) const;
    // By location, looked up once: a lookup by name costs a string search in the driver.
    static void Set(GLint location, const glm::mat4& value);
    static void Set(GLint location, const glm::mat3& value);
    static void Set(GLint location, glm::vec3 value);
    static void Set(GLint location, glm::vec4 value);

private:
    GLuint program_ = 0;
};

}  // namespace engine::render_gl
