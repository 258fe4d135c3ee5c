// Non-finite values. A texel that is NaN or infinite must not reach a pass that mixes it with
// its neighbours or keeps it from frame to frame: it would spread over the whole target and
// stay there. The test reads the exponent bits, which a compiler may not fold away as it may
// an isnan() it assumes false; mix() with a bvec selects, so the replaced value never enters
// the arithmetic. Finite values pass through bit for bit.
bvec4 fxNonFinite(vec4 v) {
  return equal(floatBitsToUint(v) & uvec4(0x7f800000u), uvec4(0x7f800000u));
}
// Each non-finite channel of `v` replaced by that channel of `fallback` (which must be finite).
vec4 fxFiniteOr(vec4 v, vec4 fallback) { return mix(v, fallback, fxNonFinite(v)); }
vec4 fxFinite(vec4 v) { return fxFiniteOr(v, vec4(0.0)); }
// A value about to be stored in a half-float target: finite, and within the half range, where a
// larger float would be stored as infinity.
vec4 fxHalfStorable(vec4 v) { return clamp(fxFinite(v), vec4(-65504.0), vec4(65504.0)); }
