/*
 * Creates the context once in a function-local static, so a failed creation is not retried and
 * later calls report the same stored error.
 */
#include "tests/gl/shared_gl_context.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tools/hostkit/headless_gl_context.h"

namespace fxtest {

bool UseSharedGLContext() {
  static std::string error;
  static std::unique_ptr<hostkit::HeadlessGLContext> context =
      hostkit::HeadlessGLContext::Create(&error);
  if (!context) {
    ADD_FAILURE() << "no headless GL context: " << error;
    return false;
  }
  context->MakeCurrent();
  return true;
}

}  // namespace fxtest
