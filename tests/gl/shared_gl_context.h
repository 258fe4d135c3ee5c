// The one headless GL context of a test process. A test that cannot get it
// fails; it never skips.
#pragma once

namespace fxtest {

// Makes the process's context current, creating it on first use; records a
// test failure and returns false when no context can be had.
bool UseSharedGLContext();

}  // namespace fxtest
