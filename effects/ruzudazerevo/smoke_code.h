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
std::string PuffFragmentCode();

}  // namespace ruzudazerevo
