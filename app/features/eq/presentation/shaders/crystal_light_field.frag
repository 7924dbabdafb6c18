// The crystal light field: icy shafts hanging from the top, each column lit by the treble sample
// under it, shimmering with time. Black where dark (it is laid on with the screen blend).
// u: 0 width, 1 height, 2 time, 3 amount, 4..24 the 21 band energies from 20 Hz to 20 kHz.
#ifdef GL_ES
precision highp float;
#endif

uniform float u[25];
varying vec2 at;

void main() {
    float position = at.x * 20.0;
    float band = 0.0;
    // Linear interpolation between the two samples around the column, as tent weights: the
    // samples are read with constant indexes only.
    for (int i = 0; i < 21; ++i) band += clamp(u[4 + i], 0.0, 1.0) * max(0.0, 1.0 - abs(position - float(i)));
    // The shimmer's ripples are a few pixels wide at any resolution: counted in steps of four pixels.
    float x = at.x * u[0] * 0.25 - 0.5;
    float time = u[2];
    float shimmer = 0.75 + 0.25 * sin(x * 0.9 + time * 3.1) * sin(x * 0.37 - time * 1.7);
    float c = band * shimmer * pow(clamp(u[3], 0.0, 1.0), 0.72);
    float reach = 0.2 + 0.8 * c;
    float lum = c * exp(-at.y / max(reach, 0.05) * 1.6);
    gl_FragColor = vec4(clamp(lum * vec3(0.62, 0.86, 1.0), 0.0, 1.0), 1.0);
}
