// The debris hash: a pseudo-random number in 0..1 from a pair of floats.
// Its products are large before fract keeps only their fraction, so the
// compiler must neither fold its constants into the caller's arithmetic nor
// fuse its multiply-adds: `precise` keeps every driver on the same numbers.
float h21(vec2 p) {
  precise vec2 q = fract(p * vec2(123.34, 456.21));
  q += dot(q, q + 45.32);
  precise float h = fract(q.x * q.y);
  return h;
}
