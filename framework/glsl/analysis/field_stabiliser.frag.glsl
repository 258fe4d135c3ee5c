#version 410 core
// Temporal smoothing of the mask field, per channel: large changes are followed at once,
// small ones only by `amin` per frame. It also gathers, next to the smoothed field, the
// channels the physics samples around each texel, so that each of the physics' samples is one
// fetch: the copies hold the bits the smoothed field and the physics' previous targets hold.
//   location 0 -> the smoothed field
//   location 1 -> flow inputs: (soft mask, luma, previous soft mask, previous luma)
//   location 2 -> neighbour inputs: (soft mask, previous body velocity xy, 0)
// Uniforms:
//   curTex    sampler2D  unit 0; this frame's blurred mask field
//   prevTex   sampler2D  unit 1; the previous smoothed field (newer target of the pair)
//   physTex   sampler2D  unit 2; the previous physics position target (rg body velocity)
//   physVTex  sampler2D  unit 3; the previous physics velocity target (ba soft mask and luma)
//   amin      float      fraction of a small change followed per frame, 0..1
//                        (1 - (0.9 * Edge_Smooth)^(60 * dt), or 1 to pass the field through)
//   warm      float      1 once the pair holds a real previous field, 0 during warm-up
//                        (then the current field is passed through unchanged)

in vec2 uv;
layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 flowInputsOut;
layout(location = 2) out vec4 neighbourInputsOut;

uniform sampler2D curTex;
uniform sampler2D prevTex;
uniform sampler2D physTex;
uniform sampler2D physVTex;
uniform float amin;
uniform float warm;

void main() {
  // A past texel that is not finite is taken as the current one: the field restarts there.
  vec4 c = fxFinite(texture(curTex, uv));
  vec4 p = fxFiniteOr(texture(prevTex, uv), c);
  vec4 k = clamp(amin + smoothstep(0.06, 0.35, abs(c - p)), 0.0, 1.0);
  vec4 smoothed = warm > 0.5 ? mix(p, c, k) : c;
  fragColor = smoothed;

  // Half floats like the smoothed field's target, so each copy rounds to its bits.
  ivec2 texel = ivec2(gl_FragCoord.xy);
  // The physics' past, gathered finite: its neighbour sums never see a non-finite texel.
  vec4 before = fxFinite(texelFetch(physVTex, texel, 0));
  flowInputsOut = vec4(smoothed.g, smoothed.a, before.b, before.a);
  neighbourInputsOut = vec4(smoothed.g, fxFinite(texelFetch(physTex, texel, 0)).rg, 0.0);
}
