/*
 * Records each texture unit as it is bound, so the destructor can put texture 0 back on exactly
 * those units.
 */
#include "sdk/pass_drawing.h"

namespace sdk {

void ScopedPassInputs::Bind(const PassInput& input) {
  if (count_ == kMaxInputs) return;
  glActiveTexture(GL_TEXTURE0 + input.unit);
  glBindTexture(GL_TEXTURE_2D, input.texture);
  // The sampler uniform takes the plain unit index, such as 3, not GL_TEXTURE3.
  program_.Set(input.sampler, static_cast<int>(input.unit));
  units_[count_++] = input.unit;
}

ScopedPassInputs::~ScopedPassInputs() {
  for (int i = count_ - 1; i >= 0; --i) {
    glActiveTexture(GL_TEXTURE0 + units_[i]);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace sdk
