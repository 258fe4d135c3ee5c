// ---------------------------------------------------------------- smoke puffs
// Puffs worked out every frame from the cell, its generation and the time;
// what is kept between frames is the body's velocity at each generation's
// birth, which carries its puffs. The pre pass writes one puff per cell into a
// table of six tiles (tile = layer * 3 + gi, three across, two up); the puff
// pass works out each cell's puff once (the cell pass), then draws each puff
// as one quad into the smoke layer, which the main pass lays over the dimmed
// input. EMIT_TILE_W, EMIT_TILE_H and SMOKE_CELL come from the C++ side, which
// sizes the table and the puff grid with them.

const vec3 PS[6] = vec3[6]( vec3( 0.965, 0.229, 0.767 ), vec3( 0.626, 0.389, 0.327 ),
                            vec3( 1.000, 0.547, 0.395 ), vec3( 0.355, 0.471, 0.827 ),
                            vec3( 0.355, 0.898, 0.753 ), vec3( 0.857, 0.913, 0.425 ) );

// The index is clamped so that a non-finite x can never read outside the array.
vec3 plumaSm( float x ) { return PS[ clamp( int( fract( x ) * 6.0 ), 0, 5 ) ]; }

// A cell without a puff.
const vec4 NO_PUFF = vec4( 0.0, 0.0, -1.0, 0.0 );

// The smoke's fixed emitter settings.
const float SMOKE_GATE = 0.25;
const float SMOKE_SEED = 1.0;
vec2 smokeStartVel() { return vec2( 0.06, 0.12 * Rise ); }
vec2 smokeAccel() { return vec2( 0.0, 0.04 * Rise ); }

// Generation gi's counter and age: (gen, age). The three generations are a
// third of a lifetime apart. Worked out in double precision from the whole
// clock, so a generation keeps its counter and its age runs smoothly however
// long the show; the counter is reduced modulo 2048 before it seeds a hash,
// where only its change matters.
vec2 emitGen( int gi, float life )
{
  double span = double( life );
  double tt = double( timeSeconds ) + double( timeFraction ) + double( gi ) / 3.0 * span;
  double gen = floor( tt / span );
  return vec2( float( mod( gen, 2048.0 ) ), float( tt - gen * span ) );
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

// How much a puff whose birth point is ou is let through by its gates. With
// the motion gate, the framework's eased moving subject there, which gates at
// the smoke's motion history of 0.25 and the subject's mask of 0.5: a puff
// whose birth point the subject leaves, or where it stops moving, fades out
// over about half a second, and one the subject comes to fades in, instead of
// blinking with the mask's edge; no puff lives where none did before.
// Without it, soft band above the mask's threshold of 0.5.
float emitGate( vec2 ou, float gateM )
{
  return gateM > 0.0 ? movingSubjectAt( ou ) : smoothstep( 0.5, 0.8, maskAt( ou ) );
}

// The birth point of the puff e of cell cid: a random point in the middle
// 60 % of the cell, from the hashes the record keeps.
vec2 emitBirth( vec2 cid, vec4 e, float cs ) { return ( cid + 0.2 + 0.6 * e.zw ) * cs; }

// The puff record (position, size hash, colour hash) of cell cid in generation
// gi, before the body carries it (emitCarry). A cell holds no puff where its
// gates let nothing through.
vec4 emitCell( vec2 cid, int gi, float cs, float life, vec2 v0, vec2 g, float jit, float dens,
               vec2 coff, float gateM, float seed )
{
  vec2 ga = emitGen( gi, life );
  float gen = ga.x;
  float age = ga.y;
  vec3 h = hash32( cid + gen * 17.13 + float( gi ) * 3.7 + seed );
  // A cell emits unless its hash is above the density; at a density of 0 none
  // does, not even one whose hash is exactly 0.
  if ( h.z > dens || dens <= 0.0 ) return NO_PUFF;
  vec4 e = vec4( 0.0, 0.0, h.x, h.y );
  vec2 org = emitBirth( cid, e, cs );
  if ( emitGate( toUV( org + coff ), gateM ) <= 0.0 ) return NO_PUFF;
  vec2 jv = ( hash22( cid * 1.7 + gen + seed ) - 0.5 ) * jit;
  return vec4( org + emitDrift( age, v0, g ) + jv * age, h.x, h.y );
}

// The body's velocity (uv per second) at each point when the drawn
// generation was born: the physics field as it was then, kept for the
// generation's whole life, so a puff is carried by one calm velocity instead
// of the measurement's frame-to-frame noise.
uniform sampler2D puffBirthVelocity;

// The same in P units per second, with the gain of bodyVelP. The effect moves
// its puffs with the body itself, and names the body's velocity in its code,
// so the framework does not also displace the whole picture.
vec2 bodyVelAtBirthP( vec2 p )
{
  vec2 v = 1.6 * textureLod( puffBirthVelocity, clamp( p, 0.0, 1.0 ), 0.0 ).rg;
  return vec2( v.x * ASPECT(), v.y );
}

// How far the body has carried a puff of this age born where the body moved at
// velP: 0.6 x Inertia seconds' worth of it, reached with a 0.3 s time constant.
vec2 emitCarry( vec2 velP, float age ) { return velP * 2.0 * Inertia * 0.3 * ( 1.0 - exp( -age / 0.3 ) ); }

// The table's record of the cell at tc in the tile of layer and generation gi.
vec4 emitTableAt( int layer, int gi, ivec2 tc )
{
  int t = layer * 3 + gi;
  return texelFetch( preTex, ivec2( ( t % 3 ) * EMIT_TILE_W + tc.x, ( t / 3 ) * EMIT_TILE_H + tc.y ), 0 );
}

// Cell tc of generation gi's tile, counted from the table's origin.
vec2 puffCellId( int gi, ivec2 tc )
{
  return vec2( tc ) + emitOrigin( gi, SMOKE_CELL, Life, smokeStartVel(), smokeAccel() );
}

// The puff record of cell tc of generation gi's tile, worked out from the
// cell, its generation and the time: what the pre pass writes into the table.
vec4 emitTileCell( int gi, ivec2 tc )
{
  vec2 v0 = smokeStartVel();
  vec2 g = smokeAccel();
  vec2 cid = puffCellId( gi, tc );
  return emitUnused( cid, gi, SMOKE_CELL, Life, v0, g )
             ? NO_PUFF
             : emitCell( cid, gi, SMOKE_CELL, Life, v0, g, 0.35 * Spread, Amount, vec2( 0.0 ),
                         SMOKE_GATE, SMOKE_SEED );
}

// The same record read from this frame's table or, in the variant built
// without EMIT_TABLE_READY (for frames whose table is not this frame's or does
// not cover the picture), worked out in place.
vec4 puffCellRecord( int gi, ivec2 tc )
{
#ifdef EMIT_TABLE_READY
  return emitTableAt( 0, gi, tc );
#else
  return emitTileCell( gi, tc );
#endif
}

// Beyond 2.2 radii a puff's blob adds less than 1e-6: nothing is drawn there.
const float PUFF_REACH = 2.2;
// Coverage a puff's rim may leave out: an eighth of an 8-bit step, so the few
// rims that meet at a pixel change what it shows by less than one step.
const float PUFF_FAINTEST = 1.0 / 2048.0;

// A puff's radius at normalised age a: it shrinks to 55 % over its life, and
// its size hash makes it 0.6 to 1.4 times rad.
float puffRadius( float rad, float a, float sizeHash ) { return rad * ( 1.0 - 0.45 * a ) * ( 0.6 + 0.8 * sizeHash ); }

// The most a puff covers at normalised age a: 0.8, faded in over the first 4 %
// of its life and out from 55 % to the end.
float puffFade( float a ) { return 0.8 * ( 1.0 - smoothstep( 0.55, 1.0, a ) ) * smoothstep( 0.0, 0.04, a ); }

// The palette colour, 10 % over full brightness when young, dimming to 60 %.
vec3 puffColour( float colourHash, float a, float seed ) { return plumaSm( colourHash + seed * 0.1 ) * ( 1.1 - 0.5 * a ); }

// How far from its centre a puff of radius r covers PUFF_FAINTEST or more
// when it covers at most `most`: 1.6 radii for a puff in full, less for one
// its age or its gates fade, whose quad then shades no pixel for nothing.
float puffReach( float r, float most )
{
  return r * min( PUFF_REACH, sqrt( 0.35 * log( max( most / PUFF_FAINTEST, 1.0 ) ) ) );
}

// Whether P lies within `reach` of the puff e.
bool puffReaches( vec2 P, vec4 e, float reach ) { return distance( P, e.xy ) <= reach; }

// Coverage at P, within its reach, of the puff e of radius r: a Gaussian blob
// broken up by fine value noise fixed to the puff and different for every puff.
float puffCover( vec2 P, vec4 e, float r, float fade )
{
  float d = distance( P, e.xy );
  return exp( -d * d / ( 0.35 * r * r ) ) * ( 0.55 + 0.45 * fbm2( ( P - e.xy ) * 60.0 + vec2( e.z, e.w ) * 9.0 ) ) * fade;
}

// ---------------------------------------------------------------- end smoke puffs
