// The reverb field: three bubbles' rims drift outward from the middle and fade; the room sets how
// far they travel, damping how sharp they are, the stereo width how wide, and the low, mid and
// high bands tint them. Black where dark (it is laid on with the screen blend).
// u: 0 width, 1 height, 2 phase, 3 amount, 4 energy, 5 transient, 6 low, 7 mid, 8 high,
// 9 room size, 10 damping, 11 stereo width, 12 live (1 or 0).
#ifdef GL_ES
precision highp float;
#endif

uniform float u[13];
varying vec2 at;

const float twoPi = 6.283185307179586;

void main() {
    float amount = clamp(u[3], 0.0, 1.0);
    float energy = clamp(u[4], 0.0, 1.0);
    float transient = clamp(u[5], 0.0, 1.0);
    float room = clamp(u[9], 0.0, 1.0);
    float damping = clamp(u[10], 0.0, 1.0);
    float spread = clamp(u[11], 0.0, 1.0);
    float strength = amount * (0.1 + 0.65 * energy + 0.4 * transient) * (u[12] > 0.5 ? 1.0 : 0.75);
    float aspect = u[0] / max(u[1], 1.0);
    float dx = (at.x - 0.5) * aspect * (0.55 + 0.45 * spread);
    float dy = at.y - 0.55;
    float r = sqrt(dx * dx + dy * dy);
    float thickness = 0.02 + 0.05 * (1.0 - damping) + 0.03 * transient;
    float lum = 0.0;
    for (int k = 0; k < 3; ++k) {
        float t = fract(u[2] * 0.22 + float(k) / 3.0);
        float e = (r - (0.08 + t * (0.55 + 0.45 * room))) / thickness;
        lum += (1.0 - t) * (1.0 - t) * exp(-e * e);
    }
    float haze = 0.25 * exp(-r * 2.6) * energy;
    float hue = r * 2.4 + u[2] * 0.1;
    vec3 tint = vec3(0.55 + 0.45 * cos(twoPi * hue) * (0.4 + 0.6 * clamp(u[6], 0.0, 1.0)),
                     0.55 + 0.45 * cos(twoPi * (hue + 0.33)) * (0.4 + 0.6 * clamp(u[7], 0.0, 1.0)),
                     0.65 + 0.35 * cos(twoPi * (hue + 0.67)) * (0.4 + 0.6 * clamp(u[8], 0.0, 1.0)));
    gl_FragColor = vec4(clamp(max(strength, 0.0) * (lum + haze) * tint, 0.0, 1.0), 1.0);
}
