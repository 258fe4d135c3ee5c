
//---------------------------------------------------------------- RidIV common
// Framework fields and effect memory. Every coordinate p is a picture coordinate (uv space) and
// is clamped to [0, 1] first, so lookups beyond the picture repeat its edge.

uniform vec2 maxUV;         // used fraction of the input texture
uniform sampler2D maskField;  // r mask, g small blur, b large blur, a luma
uniform vec2 fieldTexel;    // one field texel in uv units
uniform float beatClock;    // host bars elapsed, fractional

uniform sampler2D motionField;  // r motion history, g raw motion, b luma, a moving subject
vec4 motionAt(vec2 p) { return texture(motionField, clamp(p, 0.0, 1.0)); }
// How surely p lies in the subject where it moves, 0 .. 1: its mask from 0.5 times its motion
// history from 0.25, eased with a time constant of 0.25 s both ways, so it fades out over about
// half a second when the subject moves on or stops; 0 exactly where nothing has moved lately.
float movingSubjectAt(vec2 p) { return smoothstep(0.08, 0.8, motionAt(p).a); }

uniform sampler2D physField;  // rg body velocity (uv per second), ba spring displacement (uv)
vec2 bodyVel(vec2 p) { return texture(physField, clamp(p, 0.0, 1.0)).rg; }
vec2 inertiaD(vec2 p) { return texture(physField, clamp(p, 0.0, 1.0)).ba; }

uniform sampler2D stateTex;  // effect memory from the previous frame
uniform vec2 stateTexel;
uniform float stateDt;       // seconds since the previous frame
uniform int stateIter;       // memory pass number within this frame

uniform sampler2D echoTex0;  // past frames, newest first
uniform sampler2D echoTex1;
uniform sampler2D echoTex2;
uniform sampler2D echoTex3;
uniform vec4 echoAge;        // age of each past frame in seconds
uniform int echoCount;       // number of past frames available

// Any slot beyond the third, negative ones included, reads the oldest frame.
vec4 echoAt(int i, vec2 p) {
  vec2 q = clamp(p, 0.0, 1.0);
  if (i == 0) return texture(echoTex0, q);
  if (i == 1) return texture(echoTex1, q);
  if (i == 2) return texture(echoTex2, q);
  return texture(echoTex3, q);
}

// The texel under p without filtering, so per-cell data is not blended across cell borders;
// p = 1 gives the last texel, not one beyond it.
vec4 _cellOf(sampler2D tex, vec2 p) {
  ivec2 s = textureSize(tex, 0);
  ivec2 t = ivec2(clamp(p, 0.0, 1.0) * vec2(s));
  return texelFetch(tex, clamp(t, ivec2(0), max(s - 1, ivec2(0))), 0);
}

vec4 stateAt(vec2 p) { return texture(stateTex, clamp(p, 0.0, 1.0)); }
vec4 stateCell(vec2 p) { return _cellOf(stateTex, p); }

uniform sampler2D preTex;  // pre-pass result
uniform vec2 preTexel;
vec4 preAt(vec2 p) { return texture(preTex, clamp(p, 0.0, 1.0)); }
vec4 preCell(vec2 p) { return _cellOf(preTex, p); }

uniform sampler2D effectLayer;   // what the effect drew before the main pass, at the main size
uniform float effectLayerReady;  // 1 when the effect drew it this frame
// The effect's layer at p, one texel per pixel of the main render; transparent when the effect
// did not draw it.
vec4 effectLayerAt(vec2 p) { return effectLayerReady > 0.5 ? _cellOf(effectLayer, p) : vec4(0.0); }
