
// Brand kit: text lines from an atlas and a logo. Text is addressed in line heights
// (q.x 0 .. line width, q.y 0 bottom .. 1 top); placement on screen is in P space.
uniform sampler2D brandTex;  // text atlas, one line per band of rows, coverage in r
uniform vec4 brandRow[16];   // per line: used atlas width, top v, bottom v, width in line heights
uniform int brandLines;      // valid lines, at most 16
uniform sampler2D brandLogo;  // premultiplied, mipmapped, top row first
uniform vec4 brandLogoInfo;  // loaded, aspect (w / h), placement, opacity
uniform vec4 brandLogoPos;   // offset in screen fractions, size factor, logo height in texels

// Also bounded by the array, so a line count above 16 never reads past brandRow.
bool _brandLineValid(int k) { return k >= 0 && k < brandLines && k < 16; }

float brandW(int k) {
  if (!_brandLineValid(k)) return 0.0;
  return brandRow[k].w;
}

// Written as "inside" tests so a NaN coordinate counts as outside.
float brandInk(int k, vec2 q) {
  if (!_brandLineValid(k)) return 0.0;
  vec4 row = brandRow[k];
  if (!(q.y >= 0.0 && q.y <= 1.0 && q.x >= 0.0 && q.x <= row.w)) return 0.0;
  vec2 t = vec2(q.x / max(row.w, 1e-4) * row.x, mix(row.z, row.y, q.y));
  // Explicit level: this runs inside per-pixel branches, where derivatives are undefined.
  return textureLod(brandTex, t, 0.0).r;
}

float brandText(int k, vec2 P, vec2 org, float h) { return brandInk(k, (P - org) / h); }

// Aligned on org, the bottom of the line box.
float brandL(int k, vec2 P, vec2 org, float h) { return brandText(k, P, org, h); }
float brandR(int k, vec2 P, vec2 org, float h) {
  return brandText(k, P, org - vec2(brandW(k) * h, 0.0), h);
}
float brandC(int k, vec2 P, vec2 org, float h) {
  return brandText(k, P, org - vec2(0.5 * brandW(k) * h, 0.0), h);
}

// Bold: the coverage also read a little to the left (strokes grow right) or to the right
// (strokes grow left).
float brandLB(int k, vec2 P, vec2 org, float h, float b) {
  float ink = brandL(k, P, org, h);
  if (b <= 0.0) return ink;
  return max(ink, brandL(k, P - vec2(0.075 * b * h, 0.0), org, h));
}
float brandRB(int k, vec2 P, vec2 org, float h, float b) {
  float ink = brandR(k, P, org, h);
  if (b <= 0.0) return ink;
  return max(ink, brandR(k, P + vec2(0.075 * b * h, 0.0), org, h));
}

// Placement: 1 "With Text", 2 top left, 3 top right, 4 bottom left, 5 bottom right,
// 6 and above centre, 0 and below none.
int _brandPlacement() { return int(brandLogoInfo.z + 0.5); }
bool brandHasLogo() { return brandLogoInfo.x > 0.5; }
bool brandWithText() { return brandHasLogo() && _brandPlacement() == 1; }
float brandLogoAsp() { return max(brandLogoInfo.y, 0.05); }

// q is 0 .. 1 inside the logo box, y up; the logo is stored top row first.
vec4 brandLogoPML(vec2 q, float lod) {
  if (!brandHasLogo()) return vec4(0.0);
  if (!(q.x >= 0.0 && q.x <= 1.0 && q.y >= 0.0 && q.y <= 1.0)) return vec4(0.0);
  return textureLod(brandLogo, vec2(q.x, 1.0 - q.y), lod) * brandLogoInfo.w;
}

// The mip level for a logo box h tall (P units).
float brandLogoLod(float h) {
  return max(0.0, log2(max(brandLogoPos.w, 1.0) / max(h * resolution.y, 1.0)));
}

vec4 brandLogoPM(vec2 q) { return brandLogoPML(q, 0.0); }

vec4 brandLogoAt(vec2 P, vec2 org, float h) {
  return brandLogoPML((P - org) / vec2(h * brandLogoAsp(), h), brandLogoLod(h));
}

float brandLogoGap(float h) {
  if (!brandWithText()) return 0.0;
  return h * 1.25 * brandLogoPos.z * brandLogoAsp() + 0.35 * h;
}

// A "With Text" logo whose box starts at x, vertically centred on a text line of height h.
vec4 _brandLogoInLine(vec2 P, float x, vec2 textOrg, float h) {
  if (!brandWithText()) return vec4(0.0);
  float lh = 1.25 * h * brandLogoPos.z;
  vec2 org = vec2(x, textOrg.y + (h - lh) * 0.5) + brandLogoPos.xy * 3.0 * h;
  return brandLogoAt(P, org, lh);
}

vec4 brandLogoBeside(vec2 P, vec2 textOrg, float h) {
  return _brandLogoInLine(P, textOrg.x - brandLogoGap(h), textOrg, h);
}

vec4 brandLogoAfter(vec2 P, vec2 textOrg, float h, float textW) {
  return _brandLogoInLine(P, textOrg.x + textW + 0.35 * h, textOrg, h);
}

// The screen-anchored logo over the finished premultiplied output c.
vec4 brandScreen(vec4 c, vec2 uv) {
  int placement = _brandPlacement();
  if (brandLogoInfo.x < 0.5 || placement < 2) return c;

  float A = ASPECT();
  float h = 0.16 * brandLogoPos.z;
  float w = h * brandLogoAsp();
  if (w > 0.92 * A) {  // a very wide logo is shrunk to fit, keeping its aspect
    h *= 0.92 * A / w;
    w = 0.92 * A;
  }

  float m = 0.045;
  vec2 org = vec2((A - w) * 0.5, (1.0 - h) * 0.5);
  if (placement == 2) org = vec2(m, 1.0 - m - h);
  if (placement == 3) org = vec2(A - m - w, 1.0 - m - h);
  if (placement == 4) org = vec2(m, m);
  if (placement == 5) org = vec2(A - m - w, m);
  org += brandLogoPos.xy * vec2(A, 1.0);

  vec4 l = brandLogoAt(toP(uv), org, h);
  return l + c * (1.0 - l.a);
}
