// The effect's picture as the debris render leaves it where no piece can
// reach: clamped to valid premultiplied colour. Drawn over the blocks of
// tiles that hold a tile listing no piece; the composite draws the listed
// tiles after it.
//   fxTex  sampler2D  the effect's picture

in vec2 uv;
layout(location = 0) out vec4 fragColor;

uniform sampler2D fxTex;

void main() {
  vec4 f = texture(fxTex, uv);
  float alpha = clamp(f.a, 0.0, 1.0);
  fragColor = vec4(clamp(f.rgb, vec3(0.0), vec3(alpha)), alpha);
}
