// What the build step draws from an effect's declaration: the standard block
// it adds, the defaults of Scope and Mask_Source, the "Auto" material row and
// the main program's switches. Nothing depends on the effect's parameter
// names or on the text of its code.
#include "framework/effect_declaration.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "framework/fx_base.h"

namespace {

// Declares one parameter of its own, then builds with the declaration.
class DeclaredProbe final : public FXBase {
 public:
  explicit DeclaredProbe(fx::EffectDeclaration declaration) {
    AddParam(ffglqs::ParamRange::Create("Motion_Sens", 0.5f, 0.0f, 1.0f));
    AddParam(ffglqs::ParamRange::Create("Delay", 0.3f, 0.0f, 1.0f));
    if (declaration.code.empty()) declaration.code = kCode;
    BuildEffect(declaration);
  }
  float DefaultOf(std::string_view name) const { return FindParam(name)->GetValue(); }
  bool Has(std::string_view name) const { return FindParam(name) != nullptr; }

 private:
  // Reads the body's velocity and mentions inertia: neither decides anything.
  static constexpr const char* kCode =
      "// inertia\nvoid main() { fragColor = srcPM(i_uv) + 0.0 * bodyVel(i_uv).x; }\n";
};

TEST(EffectDeclarationTest, MotionIsWhatTheEffectDeclares) {
  fx::EffectDeclaration own;
  own.motion = fx::Motion::kOwn;
  const DeclaredProbe ownMotion(own);
  EXPECT_FALSE(ownMotion.Has("Motion_Mode"));
  EXPECT_FALSE(ownMotion.Options().motionReveal);
  EXPECT_FALSE(ownMotion.Options().motionField);

  // Its own Motion_Sens does not switch the standard motion off.
  const DeclaredProbe standard(fx::EffectDeclaration{});
  EXPECT_TRUE(standard.Has("Motion_Mode"));
  EXPECT_TRUE(standard.Has("Motion"));
  EXPECT_TRUE(standard.Options().motionReveal);
  EXPECT_TRUE(standard.Options().motionField);
}

TEST(EffectDeclarationTest, GenericInertiaUnlessTheEffectHandlesIt) {
  fx::EffectDeclaration handles;
  handles.handlesInertia = true;
  EXPECT_FALSE(DeclaredProbe(handles).Options().genericInertia);
  const DeclaredProbe generic(fx::EffectDeclaration{});
  EXPECT_TRUE(generic.Options().genericInertia);
  EXPECT_NE(generic.MainFragmentProgram().find("#define FX_GENERIC_INERTIA 1"), std::string::npos);
}

TEST(EffectDeclarationTest, MaskKindSetsScopeAndMaskSourceDefaults) {
  struct Case {
    fx::MaskKind kind;
    float scope;       // 0 "Full Frame", 1 "Person"
    float maskSource;  // 0 "Alpha (RivEdera)", 1 "Luma Key"
  };
  const Case cases[] = {{fx::MaskKind::kAlphaPerson, 1.0f, 0.0f},
                        {fx::MaskKind::kLumaKeyPerson, 1.0f, 1.0f},
                        {fx::MaskKind::kWholeFrame, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    fx::EffectDeclaration declaration;
    declaration.maskKind = c.kind;
    const DeclaredProbe probe(declaration);
    EXPECT_EQ(probe.DefaultOf("Scope"), c.scope) << static_cast<int>(c.kind);
    EXPECT_EQ(probe.DefaultOf("Mask_Source"), c.maskSource) << static_cast<int>(c.kind);
  }
}

TEST(EffectDeclarationTest, DefaultMaterialByItsLabel) {
  struct Case {
    const char* label;
    int row;
  };
  const Case cases[] = {{"Fragment", 0}, {"Gas Fire", 5}, {"Digital", 9},
                        {"Auto", 0},     {"None", 0},     {"gas fire", 0}};
  for (const Case& c : cases) {
    fx::EffectDeclaration declaration;
    declaration.defaultDebrisMaterial = c.label;
    EXPECT_EQ(DeclaredProbe(declaration).Options().defaultDebrisMaterial, c.row) << c.label;
  }
}

TEST(EffectDeclarationTest, HistoryIntervalParameterOnlyWhenDeclared) {
  EXPECT_EQ(DeclaredProbe(fx::EffectDeclaration{}).Options().historyParameter, "");
  fx::EffectDeclaration declaration;
  declaration.historyParameter = "Delay";
  EXPECT_EQ(DeclaredProbe(declaration).Options().historyParameter, "Delay");
}

}  // namespace
