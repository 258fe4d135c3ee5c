
// The main program's entry: displaces the effect's coordinate with the inertial spring, runs
// the effect (its own main, renamed fxMainDor), then adds the 3D look, the motion reveal and
// the brand overlay.
vec2 goldenDiscTap(vec2 p) { return inertiaD(p); }

void main() {
  vec2 uv0 = i_uv / maxUV;
  fxUV = i_uv;
  fxUV0 = i_uv;  // undisplaced, for overlays fixed to the screen
#if FX_GENERIC_INERTIA
  if (Inertia > 0.0) {
    vec2 Dm;
    if (fxInertiaPre > 0.5) {
      Dm = texture(inertiaField, clamp(uv0, 0.0, 1.0)).rg;
    } else {
      Dm = goldenDiscMean(uv0, resolution.y / max(resolution.x, 1.0));
    }
    float dl = length(Dm);
    if (dl > 0.02) Dm *= 0.02 / dl;
    Dm *= smoothstep(0.0015, 0.005, dl);  // tiny displacements at rest vanish
    fxUV = i_uv - Dm * Inertia * maxUV;
  }
#endif
  fxMainDor();
#if FX_MAKE_3D
  if (Studio_3D > 0.001) {
    // The rim light and the saturation lift can push colour past alpha.
    fragColor =
        safePM(make3DPM(fragColor, uv0, 0.9 * Studio_3D, 0.6 * Studio_3D, 0.7 * Studio_3D));
  }
#endif
#if FX_MOTION_REVEAL
  if (Motion_Mode > 0.5 && Motion > 0.001) {
    // Where nothing moves the untouched input shows through, in proportion to Motion.
    float mv = smoothstep(0.02, 0.5, texture(revealField, i_uv).r);
    fragColor = mix(srcPM(uv0), fragColor, mix(1.0, mv, Motion));
  }
#endif
#if FX_BRAND
  fragColor = brandScreen(fragColor, uv0);
#endif
}
