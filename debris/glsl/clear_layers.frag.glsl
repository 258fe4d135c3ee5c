// Empties the four piece layers over the tiles that list pieces, before the
// pieces are blended into them.

layout(location = 0) out vec4 front;
layout(location = 1) out vec4 back;
layout(location = 2) out vec4 glowFront;
layout(location = 3) out vec4 glowBack;

void main() {
  front = vec4(0.0);
  back = vec4(0.0);
  glowFront = vec4(0.0);
  glowBack = vec4(0.0);
}
