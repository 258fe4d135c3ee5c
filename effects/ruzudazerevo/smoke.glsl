// ---------------------------------------------------------------- smoke
// Stateless puffs: every frame each emitter cell's puff is worked out again
// from the cell, its generation and the time. The pre pass writes one puff per
// cell into a 1920 x 384 table of six 640 x 192 tiles (tile = layer * 3 + gi,
// three across, two up); the main pass reads 27 cells per pixel from it.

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

// Set once per pixel by emitP.
bool emitTable = false;

// A cell's puff record: from the table when it is there and holds the cell,
// otherwise worked out in place (same record, more work).
vec4 emitAt( int layer, vec2 cid, int gi, float cs, float life, vec2 v0, vec2 g, float jit,
             float dens, vec2 coff, float gateM, float seed )
{
  vec2 tc = cid - emitOrigin( gi, cs, life, v0, g );
  if ( !emitTable || tc.x < 0.0 || tc.y < 0.0 || tc.x >= float( EMIT_TILE_W ) ||
       tc.y >= float( EMIT_TILE_H ) )
  {
    return emitCell( cid, gi, cs, life, v0, g, jit, dens, coff, gateM, seed );
  }
  int t = layer * 3 + gi;
  ivec2 texel = ivec2( ( t % 3 ) * EMIT_TILE_W + int( tc.x ), ( t / 3 ) * EMIT_TILE_H + int( tc.y ) );
  return texelFetch( preTex, texel, 0 );
}

// Premultiplied smoke at P: the puffs of the 3 x 3 cells around P for each
// generation, each laid over what came before. colA, colB and colC belong to
// the family's emitter signature; this palette does not read them.
vec4 emitP( vec2 P, int layer, float cs, float life, vec2 v0, vec2 g, float jit, float rad,
            float dens, vec2 coff, float gateM, vec3 colA, vec3 colB, vec3 colC, float seed )
{
  emitTable = emitTableReady();
  vec4 acc = vec4( 0.0 );
  for ( int gi = 0; gi < 3; gi++ )
  {
    float age = emitGen( gi, life ).y;
    vec2 off = emitDrift( age, v0, g );
    vec2 base = floor( ( P - off ) / cs );
    float a = age / life;
    for ( int oy = -1; oy <= 1; oy++ )
    {
      for ( int ox = -1; ox <= 1; ox++ )
      {
        vec2 cid = base + vec2( float( ox ), float( oy ) );
        vec4 e = emitAt( layer, cid, gi, cs, life, v0, g, jit, dens, coff, gateM, seed );
        if ( e.z < 0.0 ) continue;
        float r = rad * ( 1.0 - 0.45 * a ) * ( 0.6 + 0.8 * e.z );
        float d = distance( P, e.xy );
        // Beyond 2.2 radii the blob adds less than 1e-6.
        if ( d > 2.2 * r ) continue;
        float sp = exp( -d * d / ( 0.35 * r * r ) ) *
                   ( 0.55 + 0.45 * fbm2( ( P - e.xy ) * 60.0 + vec2( e.z, e.w ) * 9.0 ) ) * 0.8 *
                   ( 1.0 - smoothstep( 0.55, 1.0, a ) ) * smoothstep( 0.0, 0.04, a );
        if ( sp <= 0.0 ) continue;
        vec3 c = plumaSm( e.w + seed * 0.1 ) * ( 1.1 - 0.5 * a );
        acc = over( vec4( c * sp, sp ), acc );
      }
    }
  }
  return acc;
}

// One texel of the emitter table. Layer 0 uses tiles 0 to 2; tiles 3 to 5 and
// culled cells hold the empty record.
vec4 fxPre( vec2 uv )
{
  ivec2 tx = ivec2( floor( uv * vec2( float( 3 * EMIT_TILE_W ), float( 2 * EMIT_TILE_H ) ) ) );
  int t = ( tx.y / EMIT_TILE_H ) * 3 + tx.x / EMIT_TILE_W;
  int layer = t / 3;
  int gi = t - layer * 3;
  vec2 tc = vec2( float( tx.x % EMIT_TILE_W ), float( tx.y % EMIT_TILE_H ) );
  if ( layer != 0 ) return NO_PUFF;
  vec2 v0 = smokeStartVel();
  vec2 g = smokeAccel();
  vec2 cid = tc + emitOrigin( gi, SMOKE_CELL, Life, v0, g );
  if ( emitUnused( cid, gi, SMOKE_CELL, Life, v0, g ) ) return NO_PUFF;
  return emitCell( cid, gi, SMOKE_CELL, Life, v0, g, 0.35 * Spread, Amount, vec2( 0.0 ), SMOKE_GATE,
                   SMOKE_SEED );
}

void main()
{
  SETUP
  vec4 F = field( uv );
  // The input, dimmed and thinned by Keep.
  vec4 res = outPM( s * Keep, a * Keep );
  vec4 sm = emitP( P, 0, SMOKE_CELL, Life, smokeStartVel(), smokeAccel(), 0.35 * Spread, Size, Amount,
                   vec2( 0.0 ), SMOKE_GATE, vec3( 0.0 ), vec3( 0.0 ), vec3( 0.0 ), SMOKE_SEED );
  res = over( sm, res );
  // Silhouette line: a tent peaking where the small-blur mask crosses 0.5.
  float ol = ( 1.0 - abs( F.g - 0.5 ) * 2.0 ) * Outline;
  res = over( outPM( vec3( 1.0, 0.97, 0.95 ), clamp( ol * 1.2, 0.0, 1.0 ) ), res );
  fragColor = finish( straightRGB( res ), res.a, uv );
}
