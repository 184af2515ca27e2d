/*
 * Builds a GLSL program from vertex and fragment source and owns its GL name. The constructor
 * compiles both stages through one helper, links them, and turns a driver failure into an
 * exception after deleting what it had made. Afterwards uniform looks up locations by name and
 * keeps them for the set overloads. A GL context must be current whenever a program is built, used
 * or destroyed.
 */
#include "platform/render/gl/GlProgram.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace bk {

namespace {

std::string firstLine(const std::string& s) {
    auto end = s.find('\n');
    return end == std::string::npos ? s : s.substr(0, end);
}

GLuint compile(const std::string& name, GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // One byte more than the reported length, so a log of length 0 still reads as an empty C
        // string.
        std::vector<char> log(std::size_t(len) + 1, '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        glDeleteShader(s);
        throw std::runtime_error("shader " + name +
                                 (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                                 " does not compile: " + firstLine(log.data()));
    }
    return s;
}

} // namespace

GlProgram::GlProgram(const std::string& name, const char* vs, const char* fs) : name_(name) {
    GLuint v = compile(name, GL_VERTEX_SHADER, vs);
    GLuint f = 0;
    try {
        f = compile(name, GL_FRAGMENT_SHADER, fs);
    } catch (...) {
        glDeleteShader(v);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, v);
    glAttachShader(id_, f);
    glLinkProgram(id_);
    // Once attached, a shader is only flagged here; GL frees it along with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(std::size_t(len) + 1, '\0');
        glGetProgramInfoLog(id_, len, nullptr, log.data());
        // A constructor that throws gets no destructor call, so the program is deleted by hand.
        glDeleteProgram(id_);
        id_ = 0;
        throw std::runtime_error("shader " + name + " does not link: " + firstLine(log.data()));
    }
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GlProgram::GlProgram(GlProgram&& o) noexcept
    : id_(std::exchange(o.id_, 0)), name_(std::move(o.name_)), uniforms_(std::move(o.uniforms_)) {}

GlProgram& GlProgram::operator=(GlProgram&& o) noexcept {
    if (this != &o) {
        if (id_) glDeleteProgram(id_);
        // The zero left in o keeps its destructor from deleting the program this object now owns.
        id_ = std::exchange(o.id_, 0);
        name_ = std::move(o.name_);
        uniforms_ = std::move(o.uniforms_);
    }
    return *this;
}

GLint GlProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    // A name the program does not use gives -1, which is cached too; glUniform calls silently
    // ignore that location.
    GLint loc = glGetUniformLocation(id_, name);
    uniforms_.emplace(name, loc);
    return loc;
}

} // namespace bk
