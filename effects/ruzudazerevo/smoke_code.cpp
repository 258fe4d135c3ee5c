#include "effects/ruzudazerevo/smoke_code.h"

#include "ruzudazerevo_glsl.h"

namespace ruzudazerevo {

std::string SmokeEffectCode() {
  std::string code(ruzudazerevo_glsl::dode_helpers_glsl);
  code += ruzudazerevo_glsl::smoke_glsl;
  return code;
}

}  // namespace ruzudazerevo
