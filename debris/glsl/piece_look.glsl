// What the render needs of a piece that is the same at every pixel it
// covers, worked out once per piece (in the vertex stage of the piece pass)
// and read by every pixel of it.
struct PieceLook {
  int index;
  float visible;     // 0 when there is nothing to draw (dead, or a pixel blinked off)
  float front;       // 1 when it flies in front of the picture, else 0
  vec2 cp;           // screen centre, P space
  float ext;         // farthest reach of the drawn piece from cp
  vec2 flutter;      // sideways sway of the shape from cp
  vec2 travel;       // direction of the motion-blur squeeze
  float squeeze;     // how much of the offset along `travel` the blur takes away
  vec2 quantCentre;  // the grid cell's centre a quantised piece is drawn around
  vec2 shapeCentre;  // the point the shape is drawn around: cp with its sway, or quantCentre
  vec2 toLocalX;     // rows of the map from the offset to shapeCentre to local coordinates l:
  vec2 toLocalY;     // motion-blur squeeze, then the turn by -angle, in sizes
  float invFore;     // 1 / fore
  vec2 tile;         // atlas uv of the corner of the piece's tile
  float sz;          // size on screen now
  float ca;          // cos, sin of its angle in the picture plane
  float sa;
  float fore;  // foreshortening of its width by the tilt
  float ph;    // phase seed
  float sides;       // shard: number of sides
  vec2 lobe1;        // cloud: centres of the two rolling lobes
  vec2 lobe2;
  vec2 along;        // drop, spark: unit direction of travel
  float stretch;     // drop, spark: length along `along`
  vec3 tint;         // drop body, light, spark and grain colour
  float twinkle;     // light, spark: brightness now
  float dif;         // key light on the face
  float backside;    // 0.62 when the back of the piece faces the viewer
  vec3 shine;        // highlight of the key light on shiny faces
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
