// ---------------------------------------------------------------- DODE helpers
// Shared by the DODE effects (an effect's code starts with this block,
// fx::FamilyHelpersText()): SETUP starts a pixel, finish ends it; between
// them a few sampling, colour and pattern helpers. Colours are straight unless
// a name says PM; positions are uv unless a name says P.

// The straight colour of a premultiplied sample is the common library's
// straightRGB: black where coverage vanishes.

// The pixel's starting values: uv, P, one pixel in uv (tx), the premultiplied
// input s4, its alpha a, its straight colour s and its luma L. Here and in the
// helpers below a resolution of zero counts as one pixel.
#define SETUP vec2 uv = i_uv / maxUV; vec2 P = toP( uv ); vec2 tx = 1.0 / max( resolution, vec2( 1.0 ) ); vec4 s4 = srcPM( uv ); float a = s4.a; vec3 s = straightRGB( s4 ); float L = luma( s );

vec3 S( vec2 p ) { return srcRGB( p ); }
float LU( vec2 p ) { return luma( S( p ) ); }

float tick( float r ) { return floor( time * r ); }

// Per-pixel noise in [-amt/2, amt/2), new every frame.
float grain( float amt )
{
  return ( hash21( gl_FragCoord.xy + fract( time * 13.7 ) * 97.0 ) - 0.5 ) * amt;
}

// Branch-free RGB to HSV; the 1e-10 terms keep black at (0, 0, 0).
vec3 rgb2hsv( vec3 c )
{
  vec4 K = vec4( 0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0 );
  vec4 p = mix( vec4( c.b, c.g, K.w, K.z ), vec4( c.g, c.b, K.x, K.y ), step( c.b, c.g ) );
  vec4 q = mix( vec4( p.x, p.y, p.w, c.r ), vec4( c.r, p.y, p.z, p.x ), step( p.x, c.r ) );
  float d = q.x - min( q.w, q.y );
  return vec3( abs( q.z + ( q.w - q.y ) / ( 6.0 * d + 1e-10 ) ), d / ( q.x + 1e-10 ), q.x );
}

vec3 hsv2rgb( vec3 c )
{
  vec3 p = abs( fract( c.x + vec3( 0.0, 2.0 / 3.0, 1.0 / 3.0 ) ) * 6.0 - 3.0 );
  return c.z * mix( vec3( 1.0 ), clamp( p - 1.0, 0.0, 1.0 ), c.y );
}

vec3 hueRGB( float h, float sat ) { return hsv2rgb( vec3( fract( h ), sat, 1.0 ) ); }

float contrastF( float v, float c ) { return clamp( ( v - 0.5 ) * ( 1.0 + 2.0 * c ) + 0.5, 0.0, 1.0 ); }

// Sobel gradient magnitude of the input luma, r pixels between taps.
float edgeMag( vec2 uv, float r )
{
  vec2 o = r / max( resolution, vec2( 1.0 ) );
  float tl = LU( uv + vec2( -o.x, o.y ) );
  float tc = LU( uv + vec2( 0.0, o.y ) );
  float tr = LU( uv + vec2( o.x, o.y ) );
  float ml = LU( uv + vec2( -o.x, 0.0 ) );
  float mr = LU( uv + vec2( o.x, 0.0 ) );
  float bl = LU( uv + vec2( -o.x, -o.y ) );
  float bc = LU( uv + vec2( 0.0, -o.y ) );
  float br = LU( uv + vec2( o.x, -o.y ) );
  float gx = ( tr + 2.0 * mr + br ) - ( tl + 2.0 * ml + bl );
  float gy = ( tl + 2.0 * tc + tr ) - ( bl + 2.0 * bc + br );
  return length( vec2( gx, gy ) );
}

// 17-tap ring blur: the centre twice, an outer ring at r pixels and an inner
// ring at r/2 weighted 1.5.
vec3 blurR( vec2 uv, float r )
{
  vec3 sum = S( uv ) * 2.0;
  for ( int i = 0; i < 8; i++ )
  {
    float ang = float( i ) * 0.785398 + 0.39;
    vec2 d = vec2( cos( ang ), sin( ang ) ) / max( resolution, vec2( 1.0 ) );
    sum += S( uv + d * r );
    sum += S( uv + d * r * 0.5 ) * 1.5;
  }
  return sum / 22.0;
}

// Distances to the nearest and second-nearest Voronoi points.
vec2 vor( vec2 q )
{
  vec2 c0 = floor( q );
  float d1 = 9.0;
  float d2 = 9.0;
  for ( int oy = -1; oy <= 1; oy++ )
  {
    for ( int ox = -1; ox <= 1; ox++ )
    {
      vec2 id = c0 + vec2( float( ox ), float( oy ) );
      float d = distance( q, id + hash22( id ) );
      if ( d < d1 )
      {
        d2 = d1;
        d1 = d;
      }
      else if ( d < d2 )
      {
        d2 = d;
      }
    }
  }
  return vec2( d1, d2 );
}

// The pixel's output: 3D volume shading, then Mix cross-fades colour and
// coverage separately from the host's untouched input (not the stabilised
// 8-bit copy, so Mix 0 gives back the host's pixel); always valid premultiplied.
vec4 finish( vec3 col, float alpha, vec2 uv )
{
  vec4 o = hostPM( uv );
  vec3 orig = straightRGB( o );
  vec3 shaded = clamp( vol3D( clamp( col, 0.0, 1.0 ), uv, Volume_3D ), 0.0, 1.0 );
  // The cross-fade written so that at Mix 1 the host picture drops out exactly,
  // and a program built for Mix 1 need not read it.
  float keepHost = 1.0 - Mix;
  vec3 c = shaded + ( orig - shaded ) * keepHost;
  float effectAlpha = clamp( alpha, 0.0, 1.0 );
  float aa = effectAlpha + ( o.a - effectAlpha ) * keepHost;
  return safePM( vec4( c * aa, aa ) );
}
// ---------------------------------------------------------------- end DODE helpers
