/*
 * Brackets a frame with two GPU timestamps and picks up their difference later without stalling.
 * EndFrame marks a slot pending and CollectFinished frees it, so a result goes into the window
 * current at collection.
 */
#include "diagnostics/timestamp_ring.h"

namespace diagnostics {

void TimestampRing::BeginFrame(PerfWindow& window) {
  if (!made_) {
    glGenQueries(2 * kSlots, queries_);
    made_ = true;
    for (bool& pending : pending_) pending = false;
    slot_ = 0;
  }
  CollectFinished(window);
  if (pending_[slot_]) return;
  glQueryCounter(BeginQuery(slot_), GL_TIMESTAMP);
}

void TimestampRing::EndFrame() {
  // A slot still pending got no begin timestamp this frame. Leaving slot_ where it is makes the
  // next BeginFrame try the same slot again.
  if (!made_ || pending_[slot_]) return;
  glQueryCounter(EndQuery(slot_), GL_TIMESTAMP);
  pending_[slot_] = true;
  slot_ = (slot_ + 1) % kSlots;
}

void TimestampRing::CollectFinished(PerfWindow& window) {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!pending_[slot]) continue;
    GLint available = GL_FALSE;
    // Polling the end alone is enough: it was issued after the begin, whose result is therefore
    // ready too.
    glGetQueryObjectiv(EndQuery(slot), GL_QUERY_RESULT_AVAILABLE, &available);
    if (available == GL_FALSE) continue;
    GLuint64 begin = 0;
    GLuint64 end = 0;
    glGetQueryObjectui64v(BeginQuery(slot), GL_QUERY_RESULT, &begin);
    glGetQueryObjectui64v(EndQuery(slot), GL_QUERY_RESULT, &end);
    pending_[slot] = false;
    // A pair whose end is not later than its begin says nothing; it is dropped.
    if (begin < end) window.AddGpuSample(static_cast<double>(end - begin) / 1e6);
  }
}

void TimestampRing::Release() {
  if (made_) glDeleteQueries(2 * kSlots, queries_);
  for (GLuint& query : queries_) query = 0;
  for (bool& pending : pending_) pending = false;
  made_ = false;
}

}  // namespace diagnostics
