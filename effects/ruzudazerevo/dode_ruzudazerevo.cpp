#include "effects/ruzudazerevo/dode_ruzudazerevo.h"

#include "effects/ruzudazerevo/emitter_table.h"
#include "effects/ruzudazerevo/smoke_code.h"
#include "framework/texture_units.h"
#include "sdk/scoped_bindings.h"

namespace {

constexpr bool kMake3D = true;
constexpr int kDefaultDebrisMaterial = 5;  // "Gas Fire"
constexpr int kMaskKind = 0;               // "Person" scope, alpha mask

// The main program reads the smoke layer on the unit the framework keeps for it.
constexpr fx::SamplerUnit kSmokeLayer{"smokeLayer", 7};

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

  // A fixed size keeps the table in 32-bit floats.
  // finish() leaves the colour unshaded at Volume_3D 0.
  CompileOutWhenOff("Volume_3D", 0.0f);
  // At Mix 1 the input does not show through: the host picture is not read.
  CompileOutWhenOff("Mix", 1.0f);
  EnablePre(ruzudazerevo::kEmitterTableWidth, ruzudazerevo::kEmitterTableHeight,
            ruzudazerevo::EmitterTableLiveRegion);
  BuildEffect(ruzudazerevo::SmokeEffectCode(), kMake3D, kDefaultDebrisMaterial, kMaskKind);
}

DODE_Ruzudazerevo::~DODE_Ruzudazerevo() = default;

FFResult DODE_Ruzudazerevo::Init() {
  if (FXBase::Init() != FF_SUCCESS) return FF_FAIL;
  const bool ready = smoke_.Initialise(BuildFragmentProgram(ruzudazerevo::PuffVertexCode()),
                                       BuildFragmentProgram(ruzudazerevo::PuffFragmentCode()),
                                       BuildFragmentProgram(ruzudazerevo::PuffTableVertexCode()));
  return ready ? FF_SUCCESS : FF_FAIL;
}

void DODE_Ruzudazerevo::Clean() {
  smoke_.Release();
  FXBase::Clean();
}

// The main pass has made its program current, bound its target with the main
// render size as viewport, and bound the input, the fields and the table on
// their units, where the puff program reads them too.
void DODE_Ruzudazerevo::OnBeforeMainDraw() {
  GLint mainViewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, mainViewport);
  const fields::FrameContext& frame = CurrentFrame();
  // The pre pass fills the whole live part of its target every frame it exists.
  const sdk::RenderTarget* table = Memory().PreTarget();
  const bool tableReady = table != nullptr && table->Width() == ruzudazerevo::kEmitterTableWidth &&
                          table->Height() == ruzudazerevo::kEmitterTableHeight;
  const bool drawn =
      smoke_.Draw(mainViewport[2], mainViewport[3], tableReady, [&](sdk::ShaderProgram& program) {
        SendDefaultUniforms(program);
        SendParams(program);
        program.Set("resolution", static_cast<float>(mainViewport[2]),
                    static_cast<float>(mainViewport[3]));
        program.Set("maxUV", frame.maxUV[0], frame.maxUV[1]);
        program.Set("fieldTexel", frame.fieldTexel[0], frame.fieldTexel[1]);
        for (const fx::SamplerUnit& input :
             {fx::units::kInput, fx::units::kMaskField, fx::units::kMotionField, fx::units::kPre,
              fx::units::kPhysField}) {
          program.Set(input.sampler, static_cast<int>(input.unit));
        }
      });
  sdk::ShaderProgram& mainProgram = MainProgramInUse();
  {
    sdk::ScopedActiveTextureUnit unit(kSmokeLayer.unit);
    glBindTexture(GL_TEXTURE_2D, drawn ? smoke_.Texture() : 0);
  }
  mainProgram.Set(kSmokeLayer.sampler, static_cast<int>(kSmokeLayer.unit));
  mainProgram.Set("smokeLayerReady", drawn ? 1.0f : 0.0f);
}

void DODE_Ruzudazerevo::OnAfterMainDraw() {
  sdk::ScopedActiveTextureUnit unit(kSmokeLayer.unit);
  glBindTexture(GL_TEXTURE_2D, 0);
}
