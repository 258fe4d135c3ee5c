// Rewrites calls of the GLSL built-ins that fail outside their domain (smoothstep, normalize,
// sqrt, pow, atan, log2, log) into the guarded fx versions of the safe-math block.
#pragma once

#include <string>

namespace fx {

// Rewrites, in place, every call of the seven built-ins: the name standing on its own (not
// after a letter, digit, "." or "_") and followed, past spaces and tabs only, by "(". Only
// the name changes; the blanks and the parenthesis stay.
void SanitiseCalls(std::string& body);

}  // namespace fx
