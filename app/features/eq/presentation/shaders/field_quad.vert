// One quad over the whole target. `at` runs 0..1 left to right and top to bottom of the picture:
// the picture's top lies on the framebuffer's first row, so it is read back without a flip.
attribute vec2 corner;
varying vec2 at;

void main() {
    at = corner * 0.5 + 0.5;
    gl_Position = vec4(corner, 0.0, 1.0);
}
