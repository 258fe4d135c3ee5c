/*
 * Creates and deletes the sampler object, where 0 stands for none, so Release() can be repeated
 * and Initialise() replaces an earlier sampler.
 */
#include "sdk/texture_sampler.h"

namespace sdk {

bool TextureSampler::Initialise() {
  Release();
  glGenSamplers(1, sampler_.Address());
  if (sampler_ == 0) return false;
  glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Depth textures then give their stored values, not comparison results.
  glSamplerParameteri(sampler_, GL_TEXTURE_COMPARE_MODE, GL_NONE);
  // Equal limits of 0 pin sampling to the base level.
  glSamplerParameterf(sampler_, GL_TEXTURE_MIN_LOD, 0.0f);
  glSamplerParameterf(sampler_, GL_TEXTURE_MAX_LOD, 0.0f);
  glSamplerParameterf(sampler_, GL_TEXTURE_LOD_BIAS, 0.0f);
  return true;
}

void TextureSampler::Release() {
  if (sampler_ == 0) return;
  glDeleteSamplers(1, sampler_.Address());
  sampler_ = 0;
}

}  // namespace sdk
