// Inertia low-pass (after the #version line and golden_disc.glsl): a 9-tap golden-angle disc average of the spring displacement, made once
// per frame so large outputs need not take the taps per pixel.
// Output (low-passed displacement xy in uv, 0, 1), drawn at field size.
// Uniforms:
//   physTex  sampler2D  unit 0; the physics position target just written (ba displacement)
//   aspYX    float      host viewport height / max(1, host viewport width); keeps the disc
//                       circular on screen

in vec2 uv;
layout(location = 0) out vec4 fragColor;

uniform sampler2D physTex;
uniform float aspYX;

vec2 goldenDiscTap(vec2 p) { return fxFinite(texture(physTex, clamp(p, 0.0, 1.0))).ba; }

void main() { fragColor = vec4(goldenDiscMean(uv, aspYX), 0.0, 1.0); }
