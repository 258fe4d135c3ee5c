#version 410 core
// Physics field: body velocity measured from the mask field's motion (optical flow) and a
// damped spring dragged along by the body's acceleration. One evaluation writes both targets:
//   location 0 -> physics velocity target: (spring velocity xy in uv/s, soft mask, luma)
//   location 1 -> physics position target: (body velocity xy in uv/s, spring displacement xy in uv)
// Uniforms:
//   fieldTex    sampler2D  unit 0; the smoothed mask field (g soft mask, a luma)
//   physTex     sampler2D  unit 1; the previous physics position target
//   physVTex    sampler2D  unit 2; the previous physics velocity target
//   fieldTexel  vec2       (1 / field width, 1 / field height)
//   dt          float      frame interval in seconds, 1/240..1/15
//   warm        float      1 once both pairs hold real previous frames, 0 during warm-up
//                          (then only the mask signal is recorded)
//   inertia     float      Inertia, 0..2; how hard the body's acceleration drives the spring
//   flowInputs  sampler2D  unit 4; (soft mask, luma, previous soft mask, previous luma)
//   neighbourInputs sampler2D unit 5; (soft mask, previous body velocity xy, 0)
//   quietWindowSum float   QUIET_FLOW_WINDOW only: 0, the window sums of the quiet tiles
// The flow and neighbour inputs are the physics inputs pass's copies of the channels sampled
// around the texel, in two textures instead of three.
// The field is drawn twice with this text, split by a stencil: the full program draws the tiles
// where the flow measurement can count, the QUIET_FLOW_WINDOW variant the others with every
// window sum 0.
// There the measurement's confidence is 0 whatever the sums, so the velocity is the same; the
// sums come from a uniform rather than a constant so that the compiler cannot fold them, and
// the rest is the same arithmetic as the full program's.

in vec2 uv;
layout(location = 0) out vec4 springOut;
layout(location = 1) out vec4 positionOut;

uniform sampler2D fieldTex;
uniform sampler2D physTex;
uniform sampler2D physVTex;
uniform vec2 fieldTexel;
uniform float dt;
uniform float warm;
uniform float inertia;
uniform sampler2D flowInputs;
uniform sampler2D neighbourInputs;
#ifdef QUIET_FLOW_WINDOW
uniform float quietWindowSum;
#endif

// The tracked signal, the soft mask plus a quarter of the luma, of this frame (r, g) or the
// previous one (b, a) of the flow inputs.
float signalOf(vec2 maskAndLuma) { return 0.75 * maskAndLuma.x + 0.25 * maskAndLuma.y; }
float signalAt(vec2 q) { return signalOf(texture(flowInputs, q).rg); }

void main() {
  vec4 field = texture(fieldTex, uv);
  // A past texel that is not finite restarts at rest.
  vec4 prevPos = fxFinite(texture(physTex, uv));
  vec4 prevVel = fxFinite(texture(physVTex, uv));
  vec2 e = fieldTexel;

#ifdef QUIET_FLOW_WINDOW
  float sxx = quietWindowSum, sxy = quietWindowSum, syy = quietWindowSum, sxt = quietWindowSum,
        syt = quietWindowSum;
#else
  // Lucas-Kanade least squares over a Gaussian-weighted 5 x 5 window.
  float sxx = 0.0, sxy = 0.0, syy = 0.0, sxt = 0.0, syt = 0.0;
  for (int j = -2; j <= 2; ++j) {
    for (int i = -2; i <= 2; ++i) {
      vec2 q = uv + vec2(float(i), float(j)) * 1.5 * e;
      vec2 grad = vec2(signalAt(q + vec2(e.x, 0.0)) - signalAt(q - vec2(e.x, 0.0)),
                       signalAt(q + vec2(0.0, e.y)) - signalAt(q - vec2(0.0, e.y))) /
                  (2.0 * e);
      vec4 signals = texture(flowInputs, q);
      float temporal = (signalOf(signals.rg) - signalOf(signals.ba)) / dt;
      float w = exp(-float(i * i + j * j) * 0.25);
      sxx += grad.x * grad.x * w;
      sxy += grad.x * grad.y * w;
      syy += grad.y * grad.y * w;
      sxt += grad.x * temporal * w;
      syt += grad.y * temporal * w;
    }
  }
#endif

  // Regularised solve; speeds below 0.03 uv/s are keying or sensor noise, not motion.
  float tr = sxx + syy;
  float lambda = 0.02 * tr + 0.001;
  float det = (sxx + lambda) * (syy + lambda) - sxy * sxy;
  vec2 measured = -vec2((syy + lambda) * sxt - sxy * syt, (sxx + lambda) * syt - sxy * sxt) /
                  max(det, 1e-6);
  measured = clamp(measured, -4.0, 4.0);
  measured *= smoothstep(0.03, 0.09, length(measured));

  // The measurement counts only where the window has structure to track.
  float confidence = smoothstep(20.0, 200.0, tr) * warm;

  // Neighbours' velocity, weighted towards texels inside the body.
  vec2 neighbourSum = vec2(0.0);
  float neighbourWeight = 0.0;
  for (int k = 0; k < 8; ++k) {
    float a = 6.2831853 * float(k) / 8.0;
    vec2 q = uv + vec2(cos(a), sin(a)) * 2.5 * e;
    vec4 neighbour = texture(neighbourInputs, q);
    float w = 0.3 + neighbour.r;
    neighbourSum += neighbour.gb * w;
    neighbourWeight += w;
  }
  vec2 neighbours = neighbourSum / neighbourWeight;

  // Velocity decays at 1.5 per second inside the body, 4 per second in empty space.
  float inside = smoothstep(0.3, 0.7, field.g);
  float keep = exp(-dt * mix(4.0, 1.5, inside));
  // Per-frame blends, given for 60 fps and raised to 60 dt so that a second holds the same
  // mixing at any frame rate: 0.35 of the previous velocity is kept against its neighbours, and
  // 0.6 x confidence of the new measurement is taken.
  float frames = 60.0 * dt;
  float kept = pow(0.35, frames);
  float taken = 1.0 - pow(1.0 - 0.6 * confidence, frames);
  vec2 velocity = mix(mix(neighbours, prevPos.rg, kept) * keep, measured, taken) * warm;
  vec2 acceleration = clamp((velocity - prevPos.rg) / dt, -6.0, 6.0);

  // Spring of about 1.6 Hz with damping ratio 0.35, integrated velocity first.
  const float stiffness = 101.0;
  float damping = 2.0 * 0.35 * sqrt(stiffness);
  vec2 springVel = prevVel.rg + (-stiffness * prevPos.ba - damping * prevVel.rg -
                                 3.0 * inertia * acceleration) * dt;
  vec2 displacement = clamp(prevPos.ba + springVel * dt, -0.08, 0.08);

  // Stored finite and within the half range whatever the sums came to.
  springOut = fxHalfStorable(vec4(springVel * warm, field.g, field.a));
  positionOut = fxHalfStorable(vec4(velocity, displacement * warm));
}
