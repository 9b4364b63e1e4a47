// RAII owners for OpenGL objects. Each wraps one GL name, is move-only and
// deletes its object when it goes away. They must be created and destroyed
// while the context that made them is current. Only platform/gl includes this
// (it pulls in the GL headers).
#pragma once
#include <epoxy/gl.h>

#include <utility>

namespace zr::gl {

// Holds one name; Deleter frees it. A zero name is "nothing".
template <class Deleter>
class GlName {
public:
    GlName() = default;
    explicit GlName(GLuint name) : name_(name) {}
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;
    GlName(GlName&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }
    ~GlName() { reset(); }

    GLuint get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }
    void reset() {
        if (name_ != 0) Deleter{}(name_);
        name_ = 0;
    }

private:
    GLuint name_ = 0;
};

struct DeleteBuffer {
    void operator()(GLuint n) const { glDeleteBuffers(1, &n); }
};
struct DeleteVertexArray {
    void operator()(GLuint n) const { glDeleteVertexArrays(1, &n); }
};
struct DeleteTexture {
    void operator()(GLuint n) const { glDeleteTextures(1, &n); }
};
struct DeleteProgram {
    void operator()(GLuint n) const { glDeleteProgram(n); }
};
struct DeleteShader {
    void operator()(GLuint n) const { glDeleteShader(n); }
};
struct DeleteFramebuffer {
    void operator()(GLuint n) const { glDeleteFramebuffers(1, &n); }
};
struct DeleteRenderbuffer {
    void operator()(GLuint n) const { glDeleteRenderbuffers(1, &n); }
};

class GlBuffer : public GlName<DeleteBuffer> {
public:
    using GlName::GlName;
    static GlBuffer create() {
        GLuint n = 0;
        glGenBuffers(1, &n);
        return GlBuffer(n);
    }
};

class GlVertexArray : public GlName<DeleteVertexArray> {
public:
    using GlName::GlName;
    static GlVertexArray create() {
        GLuint n = 0;
        glGenVertexArrays(1, &n);
        return GlVertexArray(n);
    }
};

class GlTexture : public GlName<DeleteTexture> {
public:
    using GlName::GlName;
    static GlTexture create() {
        GLuint n = 0;
        glGenTextures(1, &n);
        return GlTexture(n);
    }
};

class GlShader : public GlName<DeleteShader> {
public:
    using GlName::GlName;
};

class GlProgram : public GlName<DeleteProgram> {
public:
    using GlName::GlName;
};

class GlFramebuffer : public GlName<DeleteFramebuffer> {
public:
    using GlName::GlName;
    static GlFramebuffer create() {
        GLuint n = 0;
        glGenFramebuffers(1, &n);
        return GlFramebuffer(n);
    }
};

class GlRenderbuffer : public GlName<DeleteRenderbuffer> {
public:
    using GlName::GlName;
    static GlRenderbuffer create() {
        GLuint n = 0;
        glGenRenderbuffers(1, &n);
        return GlRenderbuffer(n);
    }
};

}  // namespace zr::gl
