// One piece at one pixel, into the layers of its pass: `over` is blended
// premultiplied "over" into the front or back layer, and `glow` adds into
// that side's glow (its alpha, the floor shadow's, is left as it is).

flat in vec4 packedLook[kLookVectors];
layout(location = 0) out vec4 over;
layout(location = 1) out vec4 glow;

uniform vec2 outputSize;

void main() {
  PieceLook look = unpackLook(packedLook);
  pixelUV = gl_FragCoord.xy / outputSize;
  P = vec2(pixelUV.x * aspect, pixelUV.y);
  // Fragments that add nothing are discarded: nothing is blended there, and a
  // GPU can skip the rest of the work for a block that is discarded whole.
  if (length(P - look.cp) > look.ext) discard;
  Layers L = kNoLayers;
  if (kLitByPicture) shareLight();
  addPiece(look, L);
  over = L.front + L.back;
  glow = vec4(L.glowF + L.glowB, 0.0);
  if (over == vec4(0.0) && glow == vec4(0.0)) discard;
}
