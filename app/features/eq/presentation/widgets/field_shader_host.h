#pragma once
// Draws the visual fields with their GLSL fragment programs: an OpenGL context of its own on an
// offscreen surface, a framebuffer per picture size, and the picture read back into an image the
// widget lays on with the screen blend. Each program is compiled once; a context that cannot be
// made, or a program that does not compile or link, is latched as failed and logged once, and the
// caller draws that field on the CPU from then on. UI thread only.

#include "app/features/eq/presentation/widgets/field_pictures.h"

#include <QByteArray>
#include <QImage>

#include <array>
#include <memory>
#include <span>

namespace torvelina {

class FieldShaderHost {
public:
    struct Sources {
        QByteArray vertex;
        // By program: crystal light, gravity, reverb.
        std::array<QByteArray, 3> fragments;
    };

    // Our programs, from the application's resources.
    static Sources ownSources();
    // The host every field of the process shares; released when the application ends.
    static FieldShaderHost& shared();

    explicit FieldShaderHost(Sources sources);
    ~FieldShaderHost();
    FieldShaderHost(const FieldShaderHost&) = delete;
    FieldShaderHost& operator=(const FieldShaderHost&) = delete;

    // The picture of `program` over width x height logical pixels (uniforms 0 and 1) at
    // `pixelRatio`; a null image when this host cannot draw it (see failed()).
    QImage draw(FieldProgram program, std::span<const float> uniforms, double pixelRatio = 1.0);
    // The program cannot be drawn here for the rest of the process (no context, or it failed to
    // compile or link). A program not yet asked for counts as not failed.
    bool failed(FieldProgram program) const;

private:
    struct Gl;
    enum class Load { untried, ready, failed };

    bool ensureContext();
    bool ensureProgram(FieldProgram program);
    void failContext(const QString& why);

    Sources sources_;
    std::unique_ptr<Gl> gl_;
    Load context_ = Load::untried;
    std::array<Load, 3> programs_{Load::untried, Load::untried, Load::untried};
};

}  // namespace torvelina
