// Places one instance of the shared quad over each piece of this layer pass
// and works out the piece's look once for all its pixels. The quad covers
// where the piece can add anything visible (its reach circle and capsule
// from the reach pass), or, in the shadow pass, its floor shadow's band; the
// other instances collapse to nothing. Instances are blended in their
// order, so the pieces stay in the order 0..95.
//   vUV        the quad's 0..1 corner (attribute 1); vPosition is not used
//   reachTex   what each piece can reach (three rows)
//   layerPass  0 pieces in front of the picture, 1 behind it, 2 floor shadows
//   outputSize viewport size in pixels

layout(location = 1) in vec2 vUV;

uniform sampler2D reachTex;
uniform int layerPass;
uniform vec2 outputSize;

flat out vec4 packedLook[kLookVectors];

void main() {
  int i = gl_InstanceID;
  PieceLook look = lookOf(i);
  packedLook = packLook(look);
  vec4 reach = texelFetch(reachTex, ivec2(i, 0), 0);  // centre, ext, shadow half-width
  vec2 lo;
  vec2 hi;
  bool shown;
  if (layerPass == 2) {
    shown = reach.w >= 0.0;
    lo = vec2(reach.x - reach.w, 0.0);
    hi = vec2(reach.x + reach.w, kShadowBand);
  } else {
    vec4 segment = texelFetch(reachTex, ivec2(i, 1), 0);
    float radius = texelFetch(reachTex, ivec2(i, 2), 0).x;
    lo = max(reach.xy - reach.z, min(segment.xy, segment.zw) - radius);
    hi = min(reach.xy + reach.z, max(segment.xy, segment.zw) + radius);
    shown = reach.z >= 0.0 && radius >= 0.0 && look.visible > 0.0 &&
            look.front == (layerPass == 0 ? 1.0 : 0.0);
  }
  // A pixel more each way, so no pixel centre on the edge is lost to rounding.
  vec2 pixel = vec2(aspect, 1.0) / outputSize;
  lo -= pixel;
  hi += pixel;
  shown = shown && all(lessThan(lo, hi));
  vec2 corner = mix(lo, hi, vUV);
  vec2 cornerUV = vec2(corner.x / aspect, corner.y);
  gl_Position = shown ? vec4(cornerUV * 2.0 - 1.0, 0.0, 1.0) : vec4(0.0);
}
