#include "effects/ruzudazerevo/dode_ruzudazerevo.h"

#include "effects/ruzudazerevo/smoke_code.h"

namespace {

// The pre pass fills a fixed table of six 640 x 192 tiles; the GLSL reads it
// with these very numbers, and a fixed size keeps it in 32-bit floats.
constexpr int kEmitterTableWidth = 1920;
constexpr int kEmitterTableHeight = 384;

constexpr bool kMake3D = true;
constexpr int kDefaultDebrisMaterial = 5;  // "Gas Fire"
constexpr int kMaskKind = 0;               // "Person" scope, alpha mask

}  // namespace

DODE_Ruzudazerevo::DODE_Ruzudazerevo() {
  EnableMotionField();

  struct Range {
    const char* name;
    float minimum;
    float maximum;
    float defaultValue;
  };
  static constexpr Range kParams[] = {
      {"Amount", 0.0f, 1.0f, 0.7f},
      {"Size", 0.01f, 0.15f, 0.05f},
      {"Rise", -1.0f, 2.0f, 0.5f},
      {"Spread", 0.0f, 2.0f, 0.6f},
      {"Outline", 0.0f, 1.0f, 0.6f},
      {"Life", 0.5f, 6.0f, 2.5f},
      {"Keep", 0.0f, 1.0f, 0.7f},
      {"Motion_Sens", 0.0f, 1.0f, 0.6f},
      {"Motion_Decay", 0.0f, 0.99f, 0.94f},
      {"Volume_3D", 0.0f, 1.0f, 0.0f},
      {"Mix", 0.0f, 1.0f, 1.0f},
  };
  for (const Range& p : kParams) {
    AddParam(ffglqs::ParamRange::Create(p.name, p.defaultValue, p.minimum, p.maximum));
  }

  EnablePre(kEmitterTableWidth, kEmitterTableHeight);
  BuildEffect(ruzudazerevo::SmokeEffectCode(), kMake3D, kDefaultDebrisMaterial, kMaskKind);
}

DODE_Ruzudazerevo::~DODE_Ruzudazerevo() = default;
