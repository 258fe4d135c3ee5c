// ---------------------------------------------------------------- smoke puffs
// Stateless puffs: every frame each emitter cell's puff is worked out again
// from the cell, its generation and the time. The pre pass writes one puff per
// cell into a 1920 x 384 table of six 640 x 192 tiles (tile = layer * 3 + gi,
// three across, two up); the puff pass draws each of them as one quad into the
// smoke layer, which the main pass lays over the dimmed input.

const vec3 PS[6] = vec3[6]( vec3( 0.965, 0.229, 0.767 ), vec3( 0.626, 0.389, 0.327 ),
                            vec3( 1.000, 0.547, 0.395 ), vec3( 0.355, 0.471, 0.827 ),
                            vec3( 0.355, 0.898, 0.753 ), vec3( 0.857, 0.913, 0.425 ) );

// The index is clamped so that a non-finite x can never read outside the array.
vec3 plumaSm( float x ) { return PS[ clamp( int( fract( x ) * 6.0 ), 0, 5 ) ]; }

// A cell without a puff.
const vec4 NO_PUFF = vec4( 0.0, 0.0, -1.0, 0.0 );

const int EMIT_TILE_W = 640;
const int EMIT_TILE_H = 192;

// The smoke's fixed emitter settings.
const float SMOKE_CELL = 0.03;
const float SMOKE_GATE = 0.25;
const float SMOKE_SEED = 1.0;
vec2 smokeStartVel() { return vec2( 0.06, 0.12 * Rise ); }
vec2 smokeAccel() { return vec2( 0.0, 0.04 * Rise ); }

// Generation gi's counter and age: (gen, age). The three generations are a
// third of a lifetime apart.
vec2 emitGen( int gi, float life )
{
  float tt = time + float( gi ) / 3.0 * life;
  float gen = floor( tt / life );
  return vec2( gen, tt - gen * life );
}

// The common drift of a generation's puffs since their birth.
vec2 emitDrift( float age, vec2 v0, vec2 g ) { return v0 * age + 0.5 * g * ( age * age ); }

// The cell held by texel (0, 0) of generation gi's tile: the tile follows the
// drift so that it always covers the picture.
vec2 emitOrigin( int gi, float cs, float life, vec2 v0, vec2 g )
{
  vec2 off = emitDrift( emitGen( gi, life ).y, v0, g );
  return floor( -off / cs ) - 2.0;
}

// True for a cell whose drifted corner lies more than three cells outside the
// picture: no on-screen pixel asks for it.
bool emitUnused( vec2 cid, int gi, float cs, float life, vec2 v0, vec2 g )
{
  vec2 q = cid * cs + emitDrift( emitGen( gi, life ).y, v0, g );
  return q.x < -3.0 * cs || q.y < -3.0 * cs || q.x > ASPECT() + 3.0 * cs || q.y > 1.0 + 3.0 * cs;
}

// The puff record (position, size hash, colour hash) of cell cid in generation
// gi. A puff lives only while its birth point is inside the subject and, with a
// gate, the motion history there reaches it.
vec4 emitCell( vec2 cid, int gi, float cs, float life, vec2 v0, vec2 g, float jit, float dens,
               vec2 coff, float gateM, float seed )
{
  vec2 ga = emitGen( gi, life );
  float gen = ga.x;
  float age = ga.y;
  vec3 h = hash32( cid + gen * 17.13 + float( gi ) * 3.7 + seed );
  // The hash comes in steps of about 1e-3 and is exactly 0 for some cells;
  // ">=" keeps Amount 0 free of puffs and changes nothing else.
  if ( h.z >= dens ) return NO_PUFF;
  vec2 org = ( cid + 0.2 + 0.6 * h.xy ) * cs;
  vec2 ou = toUV( org + coff );
  if ( maskAt( ou ) < 0.5 ) return NO_PUFF;
  if ( gateM > 0.0 && motionAt( ou ).r < gateM ) return NO_PUFF;
  vec2 jv = ( hash22( cid * 1.7 + gen + seed ) - 0.5 ) * jit;
  // Carried along with the body's present velocity at the birth point,
  // settling with a 0.3 s time constant.
  vec2 carry = bodyVelP( ou ) * 2.0 * Inertia * 0.3 * ( 1.0 - exp( -age / 0.3 ) );
  vec2 pos = org + emitDrift( age, v0, g ) + jv * age + carry;
  return vec4( pos, h.x, h.y );
}

// Whether preTex holds this frame's table. Without a pre target the framework
// binds nothing and the sampler may see an unrelated texture of any size, so
// both the size and the empty record of tile 3 are checked.
bool emitTableReady()
{
  if ( textureSize( preTex, 0 ) != ivec2( 3 * EMIT_TILE_W, 2 * EMIT_TILE_H ) ) return false;
  return texelFetch( preTex, ivec2( 0, EMIT_TILE_H ), 0 ) == NO_PUFF;
}

// The table's record of the cell at tc in the tile of layer and generation gi.
vec4 emitTableAt( int layer, int gi, ivec2 tc )
{
  int t = layer * 3 + gi;
  return texelFetch( preTex, ivec2( ( t % 3 ) * EMIT_TILE_W + tc.x, ( t / 3 ) * EMIT_TILE_H + tc.y ), 0 );
}

// Beyond 2.2 radii a puff's blob adds less than 1e-6: nothing is drawn there.
const float PUFF_REACH = 2.2;

// A puff's radius at normalised age a: it shrinks to 55 % over its life, and
// its size hash makes it 0.6 to 1.4 times rad.
float puffRadius( float rad, float a, float sizeHash ) { return rad * ( 1.0 - 0.45 * a ) * ( 0.6 + 0.8 * sizeHash ); }

// The most a puff covers at normalised age a: 0.8, faded in over the first 4 %
// of its life and out from 55 % to the end.
float puffFade( float a ) { return 0.8 * ( 1.0 - smoothstep( 0.55, 1.0, a ) ) * smoothstep( 0.0, 0.04, a ); }

// The palette colour, 10 % over full brightness when young, dimming to 60 %.
vec3 puffColour( float colourHash, float a, float seed ) { return plumaSm( colourHash + seed * 0.1 ) * ( 1.1 - 0.5 * a ); }

// Whether P lies within the reach of the puff e of radius r.
bool puffReaches( vec2 P, vec4 e, float r ) { return distance( P, e.xy ) <= PUFF_REACH * r; }

// Coverage at P, within its reach, of the puff e of radius r: a Gaussian blob
// broken up by fine value noise fixed to the puff and different for every puff.
float puffCover( vec2 P, vec4 e, float r, float fade )
{
  float d = distance( P, e.xy );
  return exp( -d * d / ( 0.35 * r * r ) ) * ( 0.55 + 0.45 * fbm2( ( P - e.xy ) * 60.0 + vec2( e.z, e.w ) * 9.0 ) ) * fade;
}

// ---------------------------------------------------------------- end smoke puffs
