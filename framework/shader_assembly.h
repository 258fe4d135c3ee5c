// Turns an effect's GLSL (an ordinary "void main()" plus, optionally, fxPre and fxState) into
// the fragment code of its main, pre and state programs: framework switches, the guarded maths,
// the common library and the entry that calls the effect. Pure text work, no GL; the SDK puts
// the standard headers and the parameter uniforms in front.
#pragma once

#include <string>
#include <string_view>

namespace fx {

// The FX_ switches of the main program, each 0 or 1.
struct ShaderSwitches {
  bool genericInertia;  // FX_GENERIC_INERTIA: the wrapper moves the whole picture with the spring
  bool make3D;          // FX_MAKE_3D: the wrapper applies the Studio 3D conversion
  bool motionReveal;    // FX_MOTION_REVEAL: the wrapper shows the input where nothing moves
  bool brand;           // FX_BRAND: the wrapper stamps the screen logo
};

// The family's helper block (SETUP, finish and their helpers), which an
// effect's code starts with.
std::string_view FamilyHelpersText();

// The main program's entry (the wrapper around the effect's main) with the
// golden-angle disc it low-passes the spring with.
const std::string& MainWrapperText();

// The inertia low-pass program's complete fragment text, which shares the
// disc with the wrapper.
const std::string& InertiaLowpassText();

// The whole common library "RidIV common" with the 3D look and the brand kit, unsanitised.
const std::string& CommonLibraryText();

// Switch block and declarations, the safe-math block, then the sanitised common library,
// effect code (main renamed fxMainDor, the identifier i_uv read as fxUV) and main wrapper.
std::string BuildMainFragmentCode(std::string_view effectCode, const ShaderSwitches& switches);

// "#define FX_PRE 1" and declarations, the safe-math block, then the sanitised common library,
// effect code (main renamed fxUnusedMainDor, i_uv untouched) and an entry writing fxPre.
std::string BuildPreSource(std::string_view effectCode);

// As BuildPreSource with "#define FX_STATE 1" and an entry writing fxState.
std::string BuildStateSource(std::string_view effectCode);

// A stage of a program an effect draws itself (a vertex or a fragment shader; code brings its
// own main): the declarations and the safe-math block of the pre program, then the sanitised
// common library and the code.
std::string BuildEffectStageCode(std::string_view code);

}  // namespace fx
