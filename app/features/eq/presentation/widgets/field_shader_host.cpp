/*
 * Draws a visual field with a fragment program in an offscreen OpenGL context and reads the
 * picture back. draw is the way in: it checks the inputs, makes the context on first use, holds it
 * current for the call, builds the wanted program on its first use and paints one rectangle into a
 * framebuffer of the right size. Outcomes are remembered: a failed context ends OpenGL drawing for
 * the whole host, a failed program only for its own field, and draw then returns a null image,
 * which callers take as the sign to draw otherwise.
 */
#include "app/features/eq/presentation/widgets/field_shader_host.h"

#include "app/core/logging/log.h"

#include <QCoreApplication>
#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLVertexArrayObject>

#include <algorithm>
#include <cmath>
#include <vector>

namespace torvelina {

namespace {

// The page's reverb, the editor's and the monitor's fields have sizes of their own; a resize
// evicts the oldest.
constexpr std::size_t kKeptFramebuffers = 4;

// A file that cannot be opened gives empty text, so the failure shows up later, when the program
// is built.
QByteArray resourceText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString programName(FieldProgram program) {
    switch (program) {
        case FieldProgram::crystalLight:
            return QStringLiteral("crystal light");
        case FieldProgram::gravity:
            return QStringLiteral("gravity");
        case FieldProgram::reverb:
            return QStringLiteral("reverb");
    }
    return {};
}

// The enum's order indexes the programs, their states, their uniform locations and the fragment
// sources, so ownSources has to list the fragments in that order.
std::size_t slot(FieldProgram program) { return static_cast<std::size_t>(program); }

// The driver's log of a shader or program object.
template <class GetParameter, class GetLog>
QString objectLog(GLuint object, GetParameter getParameter, GetLog getLog) {
    // The reported size counts the closing zero. At least one byte is kept, so an empty log still
    // ends in a zero.
    GLint size = 0;
    getParameter(object, GLenum(GL_INFO_LOG_LENGTH), &size);
    QByteArray text(std::max(size, 1), '\0');
    getLog(object, GLsizei(size), static_cast<GLsizei*>(nullptr), text.data());
    return QString::fromUtf8(text.constData()).trimmed();
}

// Compiles one stage; the driver's log on failure.
GLuint compileStage(QOpenGLFunctions& f, GLenum stage, const QByteArray& source, QString& log) {
    // On success the caller owns the shader; on failure it is deleted here and 0 comes back with
    // the log filled.
    const GLuint shader = f.glCreateShader(stage);
    const char* text = source.constData();
    const GLint length = GLint(source.size());
    f.glShaderSource(shader, 1, &text, &length);
    f.glCompileShader(shader);
    GLint compiled = GL_FALSE;
    f.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    log = objectLog(shader, [&f](auto... a) { f.glGetShaderiv(a...); }, [&f](auto... a) { f.glGetShaderInfoLog(a...); });
    f.glDeleteShader(shader);
    return 0;
}

FieldShaderHost* sharedHost = nullptr;

// The pointer is cleared so that a later shared() makes a new host instead of returning a deleted
// one.
void releaseSharedHost() {
    delete sharedHost;
    sharedHost = nullptr;
}

}  // namespace

// What belongs to one OpenGL context. The program names are plain numbers that nothing deletes by
// itself, so the host's destructor does it. The framebuffers are declared after the context and so
// are destroyed before it.
struct FieldShaderHost::Gl {
    // Declared before the context so that it outlives it.
    QOffscreenSurface surface;
    QOpenGLContext context;
    QOpenGLBuffer quad{QOpenGLBuffer::VertexBuffer};
    QOpenGLVertexArrayObject layout;
    std::array<GLuint, 3> programs{};
    std::array<GLint, 3> uniformsAt{-1, -1, -1};
    std::vector<std::unique_ptr<QOpenGLFramebufferObject>> framebuffers;

    // An exact match is reused, so a field that keeps its size keeps its framebuffer from frame to
    // frame. When four are kept, a fifth size drops the one made first. The host's context has to
    // be current, because framebuffers are made and deleted here; null means the new one is not
    // valid.
    QOpenGLFramebufferObject* framebuffer(QSize size) {
        for (const auto& f : framebuffers)
            if (f->size() == size) return f.get();
        if (framebuffers.size() >= kKeptFramebuffers) framebuffers.erase(framebuffers.begin());
        framebuffers.push_back(std::make_unique<QOpenGLFramebufferObject>(size));
        return framebuffers.back()->isValid() ? framebuffers.back().get() : nullptr;
    }
};

// Makes the host's context current and puts back whichever context was current before.
class FieldContextScope {
public:
    explicit FieldContextScope(QOpenGLContext& context, QOffscreenSurface& surface)
        : previous_(QOpenGLContext::currentContext()),
          previousSurface_(previous_ ? previous_->surface() : nullptr),
          context_(context),
          current_(context.makeCurrent(&surface)) {}
    // A context that was already the host's own stays current, so scopes can nest. With no former
    // context, the host's is released if it was made current.
    ~FieldContextScope() {
        if (previous_ && previous_ != &context_)
            previous_->makeCurrent(previousSurface_);
        else if (current_ && previous_ != &context_)
            context_.doneCurrent();
    }
    FieldContextScope(const FieldContextScope&) = delete;
    FieldContextScope& operator=(const FieldContextScope&) = delete;
    bool current() const { return current_; }

private:
    // Initialised in this order: the former context and its surface have to be read before
    // current_ switches to the new one.
    QOpenGLContext* previous_;
    QSurface* previousSurface_;
    QOpenGLContext& context_;
    bool current_;
};

FieldShaderHost::Sources FieldShaderHost::ownSources() {
    const auto text = [](const char* name) { return resourceText(QStringLiteral(":/field_shaders/") + QLatin1String(name)); };
    return {text("field_quad.vert"),
            {text("crystal_light_field.frag"), text("gravity_field.frag"), text("reverb_field.frag")}};
}

FieldShaderHost& FieldShaderHost::shared() {
    if (!sharedHost) {
        sharedHost = new FieldShaderHost(ownSources());
        // Released with the application, while the platform that made its context still exists.
        qAddPostRoutine(releaseSharedHost);
    }
    return *sharedHost;
}

FieldShaderHost::FieldShaderHost(Sources sources) : sources_(std::move(sources)) {}

FieldShaderHost::~FieldShaderHost() {
    if (!gl_) return;
    // OpenGL objects can be deleted only while their context is current. The scope ends before gl_
    // is destroyed, so the former context is back by then.
    FieldContextScope scope(gl_->context, gl_->surface);
    if (!scope.current()) return;
    QOpenGLFunctions* f = gl_->context.functions();
    for (GLuint program : gl_->programs)
        if (program) f->glDeleteProgram(program);
    gl_->framebuffers.clear();
    gl_->layout.destroy();
    gl_->quad.destroy();
}

// An untried context or program does not count as failed, so draw goes on and tries it.
bool FieldShaderHost::failed(FieldProgram program) const {
    return context_ == Load::failed || programs_[slot(program)] == Load::failed;
}

void FieldShaderHost::failContext(const QString& why) {
    context_ = Load::failed;
    Log::warning(QStringLiteral("Visual fields: OpenGL cannot draw them (") + why +
                 QStringLiteral("); they are drawn on the CPU"));
}

bool FieldShaderHost::ensureContext() {
    // Only the first call tries; later ones repeat its outcome, so a machine without usable OpenGL
    // does not pay for an attempt on every frame.
    if (context_ != Load::untried) return context_ == Load::ready;
    // Built in a local, so a failure on the way drops the whole set and gl_ stays null.
    auto gl = std::make_unique<Gl>();
    if (!gl->context.create()) {
        failContext(QStringLiteral("no context could be made"));
        return false;
    }
    // The surface takes the format the context really got, because makeCurrent needs the two to be
    // compatible.
    gl->surface.setFormat(gl->context.format());
    // Qt wants offscreen surfaces created on the GUI thread, so a host's first draw belongs there.
    gl->surface.create();
    if (!gl->surface.isValid()) {
        failContext(QStringLiteral("no offscreen surface could be made"));
        return false;
    }
    {
        // On an early return the scope goes before gl does, so the references it holds stay valid.
        FieldContextScope scope(gl->context, gl->surface);
        if (!scope.current()) {
            failContext(QStringLiteral("its context could not be made current"));
            return false;
        }
        if (!QOpenGLFramebufferObject::hasOpenGLFramebufferObjects()) {
            failContext(QStringLiteral("no framebuffer objects"));
            return false;
        }
        // The corners of clip space in strip order: lower left, lower right, upper left, upper
        // right. Two triangles then cover the whole picture.
        static constexpr GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        if (!gl->quad.create()) {
            failContext(QStringLiteral("no vertex buffer could be made"));
            return false;
        }
        gl->quad.bind();
        gl->quad.allocate(corners, sizeof corners);
        gl->quad.release();
        gl->layout.create();  // only core profiles need one; elsewhere the default layout serves
    }
    gl_ = std::move(gl);
    context_ = Load::ready;
    return true;
}

// Needs gl_ set and its context current, so draw calls it after ensureContext and inside its
// scope.
bool FieldShaderHost::ensureProgram(FieldProgram program) {
    Load& state = programs_[slot(program)];
    if (state != Load::untried) return state == Load::ready;
    QOpenGLFunctions& f = *gl_->context.functions();
    QString log;
    const GLuint vertex = compileStage(f, GL_VERTEX_SHADER, sources_.vertex, log);
    // Skipped when the vertex stage failed, so the log keeps that stage's message.
    const GLuint fragment = vertex ? compileStage(f, GL_FRAGMENT_SHADER, sources_.fragments[slot(program)], log) : 0;
    GLuint linked = 0;
    if (vertex && fragment) {
        linked = f.glCreateProgram();
        f.glAttachShader(linked, vertex);
        f.glAttachShader(linked, fragment);
        // Takes effect only at the next link, so it has to come before it; draw feeds the corners
        // through attribute 0.
        f.glBindAttribLocation(linked, 0, "corner");
        f.glLinkProgram(linked);
        GLint ok = GL_FALSE;
        f.glGetProgramiv(linked, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            log = objectLog(linked, [&f](auto... a) { f.glGetProgramiv(a...); },
                            [&f](auto... a) { f.glGetProgramInfoLog(a...); });
            f.glDeleteProgram(linked);
            linked = 0;
        }
    }
    // A linked program keeps what it needs, so the stages are deleted on success and failure
    // alike.
    if (vertex) f.glDeleteShader(vertex);
    if (fragment) f.glDeleteShader(fragment);
    // The location is -1 when the linked program has no active uniform of that name. Such a
    // program could not receive the field's floats, so it is refused.
    const GLint at = linked ? f.glGetUniformLocation(linked, "u") : -1;
    if (linked && at < 0) {
        log = QStringLiteral("it reads no uniform array u");
        f.glDeleteProgram(linked);
        linked = 0;
    }
    if (!linked) {
        state = Load::failed;
        Log::warning(QStringLiteral("Visual fields: the ") + programName(program) +
                         QStringLiteral(" program cannot be used; that field is drawn on the CPU"),
                     log);
        return false;
    }
    gl_->programs[slot(program)] = linked;
    gl_->uniformsAt[slot(program)] = at;
    state = Load::ready;
    return true;
}

QImage FieldShaderHost::draw(FieldProgram program, std::span<const float> uniforms, double pixelRatio) {
    const std::size_t count = fieldUniformCount(program);
    // The count is checked first because it bounds the loop that reads the floats below.
    if (uniforms.size() != count || failed(program) || !ensureContext()) return {};
    // Non-finite inputs count as 0, as on the CPU; GLSL leaves their clamping undefined.
    std::array<GLfloat, 25> values{};
    for (std::size_t i = 0; i < count; ++i) values[i] = std::isfinite(uniforms[i]) ? uniforms[i] : 0.0f;
    const double ratio = std::isfinite(pixelRatio) && pixelRatio > 0 ? pixelRatio : 1.0;
    // Full device pixels, not the quarter of the CPU's pictures: a width of 300.2 at ratio 1.5
    // gives ceil(450.3) = 451.
    const QSize size(std::max(1, int(std::ceil(values[0] * ratio))), std::max(1, int(std::ceil(values[1] * ratio))));

    FieldContextScope scope(gl_->context, gl_->surface);
    if (!scope.current()) {
        failContext(QStringLiteral("its context could not be made current"));
        return {};
    }
    if (!ensureProgram(program)) return {};
    QOpenGLFramebufferObject* target = gl_->framebuffer(size);
    if (!target || !target->bind()) {
        // Counts against the whole context, so from here on this host draws none of the fields.
        failContext(QStringLiteral("no framebuffer of %1 x %2").arg(size.width()).arg(size.height()));
        return {};
    }
    QOpenGLFunctions& f = *gl_->context.functions();
    f.glViewport(0, 0, size.width(), size.height());
    f.glDisable(GL_BLEND);
    f.glUseProgram(gl_->programs[slot(program)]);
    f.glUniform1fv(gl_->uniformsAt[slot(program)], GLsizei(count), values.data());
    // Bound before the attribute calls, so they are recorded in this layout. It is declared after
    // the scope and so lets go while the context is still current.
    QOpenGLVertexArrayObject::Binder layout(&gl_->layout);
    gl_->quad.bind();
    f.glEnableVertexAttribArray(0);
    f.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    f.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    f.glDisableVertexAttribArray(0);
    gl_->quad.release();
    f.glUseProgram(0);
    // The picture's top row is the framebuffer's first: no flip.
    QImage picture = target->toImage(false);
    target->release();
    return picture;
}

}  // namespace torvelina
