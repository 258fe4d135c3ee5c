// The layers the pieces of a pixel are drawn into, and how they are
// composited with the effect's picture.

struct Layers {
  vec4 front;  // premultiplied, in front of the picture
  vec4 back;   // premultiplied, behind it
  vec3 glowF;
  vec3 glowB;
  float floorShadow;
};

const Layers kNoLayers = Layers(vec4(0.0), vec4(0.0), vec3(0.0), vec3(0.0), 0.0);

// The layers composited with the picture into the final, valid premultiplied
// colour: pieces behind the body show only where the picture is not opaque.
vec4 composeLayers(vec4 picture, Layers L) {
  vec4 gB = vec4(L.glowB, clamp(max(max(L.glowB.r, L.glowB.g), L.glowB.b), 0.0, 1.0));
  vec4 gF = vec4(L.glowF, clamp(max(max(L.glowF.r, L.glowF.g), L.glowF.b), 0.0, 1.0));
  vec4 behind = L.back + gB * (1.0 - L.back.a);
  behind += vec4(0.0, 0.0, 0.0, L.floorShadow) * (1.0 - behind.a);
  vec4 res = picture + behind * (1.0 - picture.a);
  vec4 infront = L.front + gF * (1.0 - L.front.a);
  vec4 o = infront + res * (1.0 - infront.a);
  float alpha = clamp(o.a, 0.0, 1.0);
  return vec4(clamp(o.rgb, vec3(0.0), vec3(alpha)), alpha);
}
