#pragma once
// Which way the visual fields are drawn. The GLSL programs draw every pixel through an OpenGL
// context and read the picture back; the CPU draws the same look from the same floats at a quarter
// of each side. The CPU is the default: with the software OpenGL renderer of the machines at
// hand, a full-HD reverb frame with its read-back took about 27 ms on the wall clock and 37 ms of
// CPU over all threads, against 11 ms and 16 ms for the CPU's frame (bench_eq_ui; the UI thread's
// own share was about 4 ms either way). Whatever the choice, a field whose program cannot be drawn
// is drawn on the CPU, so a failed context or compile never leaves a field blank.

#include "app/features/eq/presentation/widgets/field_pictures.h"

#include <QImage>

#include <span>

namespace torvelina {

class FieldShaderHost;

enum class FieldDrawing { cpu, glsl };

inline constexpr FieldDrawing kDefaultFieldDrawing = FieldDrawing::cpu;

// The picture of `program` from `uniforms` (width and height first, in logical pixels): through
// `host` (the shared one when null) when `drawing` is glsl and it can, else on the CPU.
QImage drawFieldPicture(FieldProgram program, std::span<const float> uniforms, FieldDrawing drawing,
                        FieldShaderHost* host = nullptr, double pixelRatio = 1.0);

}  // namespace torvelina
