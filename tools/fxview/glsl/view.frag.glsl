#version 410 core
// The view: the plug-in's premultiplied output laid over the background, with
// the input in place of the output left of splitX (0: output only).
uniform sampler2D outputTexture;
uniform sampler2D inputTexture;
uniform vec2 inputMaxUV;
uniform float splitX;
uniform bool checkerboard;
uniform vec3 lightColour;  // the plain colour, or the checker's light squares
uniform vec3 darkColour;
uniform float checkerSquare;  // pixels
in vec2 uv;
out vec4 fragColor;

void main() {
  vec4 picture = uv.x < splitX ? texture(inputTexture, uv * inputMaxUV)
                               : texture(outputTexture, uv);
  vec2 square = floor(gl_FragCoord.xy / checkerSquare);
  bool light = !checkerboard || mod(square.x + square.y, 2.0) < 0.5;
  vec3 background = light ? lightColour : darkColour;
  fragColor = vec4(picture.rgb + background * (1.0 - picture.a), 1.0);
}
