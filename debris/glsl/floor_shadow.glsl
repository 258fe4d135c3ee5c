// The floor shadow reaches pixels below this height (uv) from pieces lower
// than kShadowPieceHeight above the floor line at 0.03.
const float kShadowBand = 0.08;
const float kShadowPieceHeight = 0.2;
