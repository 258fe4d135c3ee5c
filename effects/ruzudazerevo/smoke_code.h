// The smoke effect's GLSL texts, before the SDK's headers. The effect code is
// the form the framework's build step takes: the DODE helper block followed by
// the smoke code. The puff pass's stages share the puff functions with it.
#pragma once

#include <string>
#include <string_view>

namespace ruzudazerevo {

// The constants the puff code shares with the C++ side: the emitter table's
// tile size and the cell size, as GLSL declarations.
std::string SmokeConstants();

std::string SmokeEffectCode();
// A stage of the puff pass's programs: the library and the puff functions in
// front of entry, which brings its own main and declares its own inputs and
// outputs.
std::string PuffStageCode(std::string_view entry);

// Where the cell pass takes each cell's puff record from: worked out in
// place, or read from the emitter table, for frames whose table is this
// frame's and covers the picture.
enum class PuffCells { kInPlace, kFromTable };

// The cell pass's fragment stage: each cell's puff as its quad draws it.
std::string PuffCellsCode(PuffCells cells);
// The puff quads' two stages.
std::string PuffVertexCode();
std::string PuffFragmentCode();

}  // namespace ruzudazerevo
