// What the render needs of a piece that is the same at every pixel it
// covers, worked out once per piece (in the vertex stage of the piece pass)
// and read by every pixel of it.
struct PieceLook {
  float visible;     // 0 when there is nothing to draw (dead, or a pixel blinked off)
  float front;       // 1 when it flies in front of the picture, else 0
  vec2 cp;           // screen centre, P space
  float ext;         // farthest reach of the drawn piece from cp
  vec2 flutter;      // sideways sway of the shape from cp
  vec2 travel;       // direction of the motion-blur squeeze
  float squeeze;     // how much of the offset along `travel` the blur takes away
  vec2 shapeCentre;  // the point the shape is drawn around: cp with its sway, or
                     // the grid cell's centre of a quantised piece
  vec2 toLocalX;     // rows of the map from the offset to shapeCentre to local coordinates l:
  vec2 toLocalY;     // motion-blur squeeze, then the turn by -angle, in sizes
  float invFore;     // 1 / fore
  vec2 tile;         // atlas uv of the corner of the piece's tile
  float sz;          // size on screen now
  float fore;        // foreshortening of its width by the tilt
  float ph;          // phase seed
  float sides;       // shard: number of sides
  vec2 lobe1;        // cloud: centres of the two rolling lobes
  vec2 lobe2;
  vec2 along;        // drop, spark: unit direction of travel
  float stretch;     // drop, spark: length along `along`
  vec3 tint;         // drop body, light, spark and grain colour
  float twinkle;     // light, spark: brightness now
  float dif;         // key light on the face
  float backside;    // 0.62 when the back of the piece faces the viewer
  float shine;       // highlight of the key light on shiny faces (white)
  float nearFloor;   // how strongly the floor's light bounces onto it
  float variety;     // per-piece brightness
  float lobeWeight;  // cloud: the lobes' peak coverage, thinned as the gas spreads
  float endB;        // end of life: 0 -> 1 as it fades
  float dofKeep;     // coverage left by depth of field
  float dim;         // far pieces are dimmer
  float fadeIn;      // coverage scale of youth and motion blur
  float emissive;
  float y;           // uv height, for the floor shadow
  float sz0;         // size on screen at birth scale
  float life;
};

// The look passes from the vertex to the fragment stage as whole vec4s: a
// driver that does not pack varyings gives every member of a struct a
// location of its own, and OpenGL 4.1 promises only 15 of them (60 varying
// components). Packed, the look takes 12.
const int kLookVectors = 12;

vec4[kLookVectors] packLook(PieceLook k) {
  return vec4[kLookVectors](
      vec4(k.visible, k.front, k.cp), vec4(k.ext, k.flutter, k.squeeze),
      vec4(k.travel, k.shapeCentre), vec4(k.toLocalX, k.toLocalY),
      vec4(k.invFore, k.tile, k.sz), vec4(k.fore, k.ph, k.sides, k.stretch),
      vec4(k.lobe1, k.lobe2), vec4(k.along, k.twinkle, k.dif), vec4(k.tint, k.backside),
      vec4(k.shine, k.nearFloor, k.variety, k.lobeWeight),
      vec4(k.endB, k.dofKeep, k.dim, k.fadeIn), vec4(k.emissive, k.y, k.sz0, k.life));
}

PieceLook unpackLook(vec4 v[kLookVectors]) {
  PieceLook k;
  k.visible = v[0].x;
  k.front = v[0].y;
  k.cp = v[0].zw;
  k.ext = v[1].x;
  k.flutter = v[1].yz;
  k.squeeze = v[1].w;
  k.travel = v[2].xy;
  k.shapeCentre = v[2].zw;
  k.toLocalX = v[3].xy;
  k.toLocalY = v[3].zw;
  k.invFore = v[4].x;
  k.tile = v[4].yz;
  k.sz = v[4].w;
  k.fore = v[5].x;
  k.ph = v[5].y;
  k.sides = v[5].z;
  k.stretch = v[5].w;
  k.lobe1 = v[6].xy;
  k.lobe2 = v[6].zw;
  k.along = v[7].xy;
  k.twinkle = v[7].z;
  k.dif = v[7].w;
  k.tint = v[8].xyz;
  k.backside = v[8].w;
  k.shine = v[9].x;
  k.nearFloor = v[9].y;
  k.variety = v[9].z;
  k.lobeWeight = v[9].w;
  k.endB = v[10].x;
  k.dofKeep = v[10].y;
  k.dim = v[10].z;
  k.fadeIn = v[10].w;
  k.emissive = v[11].x;
  k.y = v[11].y;
  k.sz0 = v[11].z;
  k.life = v[11].w;
  return k;
}
