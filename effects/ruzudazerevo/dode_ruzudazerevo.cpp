#include "effects/ruzudazerevo/dode_ruzudazerevo.h"

#include <algorithm>
#include <string>

#include "effects/ruzudazerevo/emitter_table.h"
#include "effects/ruzudazerevo/smoke_code.h"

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
  const std::string code = ruzudazerevo::SmokeEffectCode();
  fx::EffectDeclaration smoke;
  smoke.code = code;
  smoke.make3D = true;
  // Motion_Sens and Motion_Decay above tune the motion field that gates
  // where puffs are born; nothing is revealed after the fact.
  smoke.motion = fx::Motion::kOwn;
  // The puffs drift with the body's velocity at their birth (bodyVelP).
  smoke.handlesInertia = true;
  smoke.maskKind = fx::MaskKind::kAlphaPerson;
  smoke.defaultDebrisMaterial = "Gas Fire";
  BuildEffect(smoke);
}

DODE_Ruzudazerevo::~DODE_Ruzudazerevo() = default;

FFResult DODE_Ruzudazerevo::Init() {
  if (FXBase::Init() != FF_SUCCESS) return FF_FAIL;
  using ruzudazerevo::PuffCells;
  const bool ready =
      birthVelocities_.Initialise() &&
      smoke_.Initialise({BuildStageProgram(ruzudazerevo::PuffVertexCode()),
                         BuildStageProgram(ruzudazerevo::PuffFragmentCode()),
                         BuildStageProgram(ruzudazerevo::PuffCellsCode(PuffCells::kInPlace)),
                         BuildStageProgram(ruzudazerevo::PuffCellsCode(PuffCells::kFromTable))});
  return ready ? FF_SUCCESS : FF_FAIL;
}

void DODE_Ruzudazerevo::Clean() {
  smoke_.Release();
  birthVelocities_.Release();
  FXBase::Clean();
}

std::array<int64_t, ruzudazerevo::kGenerations> DODE_Ruzudazerevo::GenerationCounters() const {
  // Life as the programs get it; the parameter keeps it within its range.
  const float life = std::max(ParamValueOr("Life", 2.5f), 1e-3f);
  std::array<int64_t, ruzudazerevo::kGenerations> counters{};
  for (int generation = 0; generation < ruzudazerevo::kGenerations; ++generation) {
    counters[generation] = ruzudazerevo::GenerationCounter(
        Clock().TimeSeconds(), Clock().TimeFraction(), generation, life);
  }
  return counters;
}

void DODE_Ruzudazerevo::OnFieldsReady() {
  const fields::FrameContext& frame = CurrentFrame();
  birthVelocities_.Update(*frame.quad, Fields().PhysicsField(), frame.fieldSize,
                          GenerationCounters());
}

// The puffs are drawn at the size the main pass draws and the pre pass fills
// the table for: the scaled size, at least 16 pixels a side.
void DODE_Ruzudazerevo::OnMemoryReady() {
  const fields::FrameContext& frame = CurrentFrame();
  const fields::Size size = frame.scaled.size;
  ruzudazerevo::PuffInputs inputs;
  inputs.input = frame.currentInput;
  inputs.maskField = Fields().MaskField();
  inputs.motionField = Fields().MotionField();
  // The pre pass fills the whole live part of its target every frame it exists.
  const sdk::RenderTarget* table = Memory().PreTarget();
  if (table != nullptr && table->Width() == ruzudazerevo::kEmitterTableWidth &&
      table->Height() == ruzudazerevo::kEmitterTableHeight) {
    inputs.table = table->TextureId();
  }
  for (int generation = 0; generation < ruzudazerevo::kGenerations; ++generation) {
    inputs.birthVelocity[generation] = birthVelocities_.Texture(generation);
  }
  const bool drawn = smoke_.Draw(*frame.quad, size, inputs, [&](sdk::ShaderProgram& program) {
    SendEffectUniforms(program, size);
  });
  // The main program lays the puffs over the input as the effect's layer.
  SetEffectLayer(drawn ? smoke_.Texture() : 0);
}
