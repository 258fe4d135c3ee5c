// The smoke effect's GLSL texts, before the SDK's headers. The effect code is
// the form the framework's build step takes: the DODE helper block followed by
// the smoke code. The puff pass's two stages share the puff functions with it.
#pragma once

#include <string>
#include <string_view>

namespace ruzudazerevo {

// The constants the puff code shares with the C++ side: the emitter table's
// tile size and the cell size, as GLSL declarations.
std::string SmokeConstants();

std::string SmokeEffectCode();
// A stage of the puff program: the library and the puff functions in front of
// entry, which brings its own main and declares its own inputs and outputs.
std::string PuffStageCode(std::string_view entry);
// The vertex stage that works every cell out in place.
std::string PuffVertexCode();
// The vertex stage for frames whose emitter table is this frame's and covers
// the picture: every cell read from the table.
std::string PuffTableVertexCode();
std::string PuffFragmentCode();

}  // namespace ruzudazerevo
