#version 410 core
// The body's velocity when a generation of puffs is born: a copy of the physics field's
// velocity channels.
// Uniforms:
//   physField  sampler2D  unit 0; the physics field (rg body velocity in uv per second)

in vec2 uv;
layout(location = 0) out vec4 velocityOut;

uniform sampler2D physField;

void main() { velocityOut = vec4(texture(physField, uv).rg, 0.0, 1.0); }
