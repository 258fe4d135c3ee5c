// One piece's floor shadow at one pixel, into the alpha of the glow in
// front, which keeps the largest value. A program of its own, so that
// neither this pass nor the piece passes run the other's code.

flat in vec4 packedLook[kLookVectors];
layout(location = 1) out vec4 glow;

uniform vec2 outputSize;

void main() {
  PieceLook look = unpackLook(packedLook);
  pixelUV = gl_FragCoord.xy / outputSize;
  P = vec2(pixelUV.x * aspect, pixelUV.y);
  Layers L = kNoLayers;
  addShadow(look, L);
  glow = vec4(0.0, 0.0, 0.0, L.floorShadow);
  if (glow == vec4(0.0)) discard;
}
