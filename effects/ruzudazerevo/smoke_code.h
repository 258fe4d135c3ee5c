// The smoke effect's GLSL texts, before the SDK's headers. The effect code is
// the form the framework's build step takes: the DODE helper block followed by
// the smoke code. The puff pass's two stages share the puff functions with it.
#pragma once

#include <string>
#include <string_view>

namespace ruzudazerevo {

std::string SmokeEffectCode();
// A stage with the library and the puff functions in front of entry, which
// brings its own main.
std::string PuffStageCode(std::string_view entry);
std::string PuffVertexCode();
// The vertex stage for frames whose emitter table is this frame's and covers
// the picture: every cell read from the table, the check compiled out.
std::string PuffTableVertexCode();
std::string PuffFragmentCode();

}  // namespace ruzudazerevo
