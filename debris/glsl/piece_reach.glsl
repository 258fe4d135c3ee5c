// Where a piece appears on screen and how far from its centre it can cover
// anything, shared by the render and the binning of pieces into screen tiles.
// Declares the state stages and uniforms it reads for the program it is part of.

uniform sampler2D s0Tex;  // position, velocity
uniform sampler2D s2Tex;  // size, phase seed, spawned, lifetime scale
uniform sampler2D s3Tex;  // depth, depth velocity, tilt, tilt speed
uniform float aspect;     // picture width / height
uniform float lastDt;     // frame interval, seconds
uniform float mStretch;
uniform float mExpand;
uniform float mFlutA;

const float DCAM = 2.0;  // camera distance from the subject, picture heights

struct PieceReach {
  vec2 pos;     // uv position
  float z;      // depth, negative towards the viewer
  float persp;  // perspective scale
  vec2 cp;      // screen centre, P space
  vec2 vP;      // screen velocity, P space per second
  float spd;    // |vP|
  float sz0;    // size on screen, picture heights
  float ext;    // farthest reach of the drawn piece from cp
};

PieceReach pieceReach(int i) {
  ivec2 t = ivec2(i, 0);
  vec4 st0 = texelFetch(s0Tex, t, 0);
  float size = texelFetch(s2Tex, t, 0).x;
  float z = texelFetch(s3Tex, t, 0).x;
  PieceReach r;
  r.pos = st0.xy;
  r.z = z;
  r.persp = DCAM / max(DCAM + z, 0.35);
  vec2 centre = vec2(aspect * 0.5, 0.5);
  r.cp = centre + (vec2(st0.x * aspect, st0.y) - centre) * r.persp;
  r.vP = vec2(st0.z * aspect, st0.w) * r.persp;
  r.spd = length(r.vP);
  r.sz0 = size * r.persp;
  r.ext = r.sz0 * (1.0 + mStretch * r.spd * 8.0) * (1.0 + mExpand) * 1.7 + mFlutA * 0.2 +
          r.spd * lastDt * 1.5;
  return r;
}
