// A stencil buffer that splits a pass between two programs by tiles: the
// texels of marked tiles hold 1, the others 0, and each program draws under a
// stencil test that rejects whole blocks of the other's texels before they
// are shaded. The split programs must not discard: behind a shader that may
// discard, llvmpipe tests the stencil only after shading.
// The split is an optimisation: where no stencil format gives a complete
// framebuffer nothing is marked, and the split draws become the plain pass,
// the full program over every texel, which writes the same bits.
#pragma once

#include <GL/glew.h>

#include <functional>
#include <initializer_list>
#include <optional>

#include "sdk/fullscreen_quad.h"
#include "sdk/move_only.h"
#include "sdk/render_target.h"
#include "sdk/scoped_bindings.h"
#include "sdk/shader_program.h"

namespace fields {

class TileStencil : public sdk::MoveOnly<TileStencil> {
 public:
  // The stencil test of one marking and the split draws after it, set up
  // once: the host's stencil state is saved when the scope begins and comes
  // back when it ends. `target` is any target holding the stencil. Passes in
  // the scope that draw into targets without a stencil buffer (the tile
  // passes before a marking) are not held back: the test passes everywhere
  // there. When `target` holds no stencil (the plain passes) the scope
  // leaves the stencil state alone: read back on a framebuffer without
  // stencil bits, the host's reference value would come back clamped to 0.
  class Scope {
   public:
    explicit Scope(const sdk::RenderTarget& target);

   private:
    friend class TileStencil;
    std::optional<sdk::ScopedStencilTest> test_;
    bool marked_ = false;  // a marking split the draws that follow
  };

  TileStencil() = default;

  // Releases, then makes the stencil buffer for targets of the first one's
  // size and attaches it to each. False, with nothing of its own left behind
  // and no GL error, when no stencil format gives complete framebuffers.
  bool Create(std::initializer_list<const sdk::RenderTarget*> targets);
  // Deleting the buffer leaves it attached to the targets' framebuffers until
  // they go; their owner releases them together.
  void Release();
  bool Exists() const { return stencil_ != 0; }

  // Marks in the stencil the texels of the tiles whose r is 1 in `tiles`, of
  // `tileSize` target texels along each axis. Drawn into `target`, whose
  // colour the split passes then overwrite everywhere.
  void Mark(Scope& scope, const sdk::FullscreenQuad& quad, sdk::ShaderProgram& tileStencil,
            GLuint tiles, int tileSize, const sdk::RenderTarget& target) const;

  // Draws `full` over the marked texels and `quiet` over the others of a
  // target holding the stencil: `draw` draws one program into it. Without a
  // marking in the scope, `full` over every texel.
  static void DrawSplit(Scope& scope, sdk::ShaderProgram& full, sdk::ShaderProgram& quiet,
                        const std::function<void(sdk::ShaderProgram&)>& draw);
  // Draws `full` over the marked texels only, for a pass whose quiet texels
  // already hold what the quiet program would write. Without a marking in
  // the scope, over every texel.
  static void DrawMarked(Scope& scope, sdk::ShaderProgram& full,
                         const std::function<void(sdk::ShaderProgram&)>& draw);

  // For tests of the plain passes: while set, Create fails as on a driver
  // that accepts none of the stencil formats.
  static void SetEveryFormatRefused(bool refused);

 private:
  sdk::Moved<GLuint> stencil_;  // a renderbuffer; only its stencil is used
};

}  // namespace fields
