#pragma once
// A linked GLSL program. Included only by render sources (it pulls in GL).
#include <epoxy/gl.h>
#include <string>
#include <unordered_map>

#include "platform/core/Math.h"

namespace bk {

class GlProgram {
public:
    GlProgram() = default;
    // Throws std::runtime_error with the program name and the driver's first error line.
    GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(GlProgram&& o) noexcept;
    GlProgram& operator=(GlProgram&& o) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name);
    void set(const char* name, int v) { glUniform1i(uniform(name), v); }
    void set(const char* name, float v) { glUniform1f(uniform(name), v); }
    void set(const char* name, const Vec2& v) { glUniform2fv(uniform(name), 1, &v.x); }
    void set(const char* name, const Vec3& v) { glUniform3fv(uniform(name), 1, &v.x); }
    void set(const char* name, const Vec4& v) { glUniform4fv(uniform(name), 1, &v.x); }
    void set(const char* name, const Mat4& m) {
        glUniformMatrix4fv(uniform(name), 1, GL_FALSE, &m[0][0]);
    }

private:
    GLuint id_ = 0;
    std::string name_;
    std::unordered_map<std::string, GLint> uniforms_;
};

} // namespace bk
