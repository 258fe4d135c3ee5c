
// Body velocity in P units per second. The 1.6 gain is the one make3DPM swings its key light by.
vec2 bodyVelP(vec2 p) {
  vec2 v = 1.6 * bodyVel(p);
  return vec2(v.x * ASPECT(), v.y);
}

// Spring lag and overshoot in P units, scaled by the Inertia parameter.
vec2 inertiaP(vec2 p) {
  vec2 d = inertiaD(p);
  return vec2(d.x * ASPECT(), d.y) * Inertia;
}
