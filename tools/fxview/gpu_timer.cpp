/*
 * Times GPU work between Begin and End with two timestamp queries, collecting each result at the
 * next Begin so the GPU has had time to finish.
 */
#include "tools/fxview/gpu_timer.h"

#include <GL/glew.h>

namespace fxview {

void GpuTimer::Begin() {
  if (queries_[0] == 0) glGenQueries(2, queries_);
  if (pending_) {
    GLuint64 begin = 0;
    GLuint64 end = 0;
    glGetQueryObjectui64v(queries_[0], GL_QUERY_RESULT, &begin);
    glGetQueryObjectui64v(queries_[1], GL_QUERY_RESULT, &end);
    // Timestamps are in nanoseconds: a difference of 2,500,000 gives 2.5 ms.
    lastMs_ = end > begin ? static_cast<double>(end - begin) / 1.0e6 : 0.0;
    pending_ = false;
  }
  glQueryCounter(queries_[0], GL_TIMESTAMP);
}

void GpuTimer::End() {
  glQueryCounter(queries_[1], GL_TIMESTAMP);
  pending_ = true;
}

void GpuTimer::Release() {
  if (queries_[0] != 0) glDeleteQueries(2, queries_);
  queries_[0] = queries_[1] = 0;
  pending_ = false;
}

}  // namespace fxview
