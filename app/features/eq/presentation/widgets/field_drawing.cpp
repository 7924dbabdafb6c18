/*
 * Tries the shader host when GLSL is chosen and turns its null image into a CPU rendering; a wrong
 * count of floats gives a null image either way.
 */
#include "app/features/eq/presentation/widgets/field_drawing.h"

#include "app/features/eq/presentation/widgets/field_shader_host.h"

namespace torvelina {

QImage drawFieldPicture(FieldProgram program, std::span<const float> uniforms, FieldDrawing drawing,
                        FieldShaderHost* host, double pixelRatio) {
    if (drawing == FieldDrawing::glsl) {
        QImage drawn = (host ? *host : FieldShaderHost::shared()).draw(program, uniforms, pixelRatio);
        if (!drawn.isNull()) return drawn;
    }
    return renderFieldPicture(program, uniforms);
}

}  // namespace torvelina
