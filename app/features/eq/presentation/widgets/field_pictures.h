#pragma once
// The visual fields drawn on the CPU: each picture is computed from the same float inputs a
// fragment program would read (gravity 6, reverb 13, crystal light 25 values), at a quarter of
// the width and height, black where it is dark, and laid onto the widget with the screen blend
// inside a rounded clip, so black leaves what lies below unchanged.

#include <QImage>
#include <QRectF>

#include <array>
#include <span>

class QPainter;

namespace torvelina {

// The three fields, each with its fragment program and the count of floats it reads.
enum class FieldProgram { crystalLight, gravity, reverb };
inline constexpr std::size_t fieldUniformCount(FieldProgram program) {
    return program == FieldProgram::crystalLight ? 25 : program == FieldProgram::gravity ? 6 : 13;
}

inline constexpr int kFieldPictureDivisor = 4;
inline constexpr double kFieldCornerRadius = 7.0;

// The picture's size for a field of `width` x `height` logical pixels: at least 1 x 1.
QSize fieldPictureSize(double width, double height);

// Width, height, phase, amount, bass, pulse.
QImage renderGravityPicture(const std::array<float, 6>& uniforms);
// Width, height, phase, amount, energy, transient, low, mid, high, room size, damping, stereo
// width, live (1 or 0).
QImage renderReverbPicture(const std::array<float, 13>& uniforms);
// Width, height, time, amount, then 21 band energies.
QImage renderCrystalLightPicture(const std::array<float, 25>& uniforms);
// Any of the three from its floats; a null image when the count is not the program's.
QImage renderFieldPicture(FieldProgram program, std::span<const float> uniforms);

// Lays `picture` over `area` with the screen blend, clipped to corners of radius 7.
void screenFieldPicture(QPainter& painter, const QRectF& area, const QImage& picture);

// The mean luminance (0..1) of a picture, for coarse comparisons.
double fieldPictureLuminance(const QImage& picture);

}  // namespace torvelina
