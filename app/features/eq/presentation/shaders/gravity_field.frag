// The gravity field: rings rising from a well below the bottom edge; the bass deepens them and a
// pulse widens them. Warm, black where dark (it is laid on with the screen blend).
// u: 0 width, 1 height, 2 phase, 3 amount, 4 bass, 5 pulse.
#ifdef GL_ES
precision highp float;
#endif

uniform float u[6];
varying vec2 at;

void main() {
    float amount = clamp(u[3], 0.0, 1.0);
    float bass = clamp(u[4], 0.0, 1.0);
    float pulse = clamp(u[5], 0.0, 1.0);
    float strength = amount * (0.18 + 0.62 * bass + 0.35 * pulse);
    float aspect = u[0] / max(u[1], 1.0);
    float dx = (at.x - 0.5) * aspect * 0.62;
    float dy = at.y - 1.18;
    float d = sqrt(dx * dx + dy * dy);
    float wave = 0.5 + 0.5 * cos(d * (15.0 - 4.0 * bass) - u[2] * 5.2);
    float falloff = exp(-d * (1.9 - 0.7 * pulse));
    float lum = max(strength, 0.0) * wave * wave * wave * falloff;
    gl_FragColor = vec4(clamp(lum * vec3(1.0, 0.6, 0.2), 0.0, 1.0), 1.0);
}
