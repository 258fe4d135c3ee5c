// The smoke effect's GLSL as one text, the form the framework's build step
// takes: the DODE helper block followed by the smoke code.
#pragma once

#include <string>

namespace ruzudazerevo {

std::string SmokeEffectCode();

}  // namespace ruzudazerevo
