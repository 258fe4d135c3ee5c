// The cache of linked GL programs: each GL context's resources hold the
// programs compiled in it, keyed by the exact stage texts, so identical
// programs are compiled once per context and shared by every instance that
// uses them.
#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/gl_context_resources.h"
#include "sdk/uniform_cache.h"

namespace sdk {

struct ProgramCacheEntry;

// A use of one cache entry: the program id, the entry to give back and the
// use of the context that holds it. Move-only.
struct ProgramLease {
  GLuint program = 0;
  ProgramCacheEntry* entry = nullptr;
  GLContextUse context;
};

// Compiles (or finds) the program for these texts in the current GL context.
// An empty geometry text means no geometry stage. On a compile or link failure
// one diagnostic line is written and the lease is empty.
ProgramLease AcquireProgram(std::string_view vertexText, std::string_view geometryText,
                            std::string_view fragmentText);

// Gives the lease back; the program is deleted when its last user is gone.
void ReleaseProgram(ProgramLease& lease);

// The uniform cache of the leased program, shared by all its users. Only for
// a lease that holds a program.
UniformCache& LeasedUniforms(const ProgramLease& lease);

// A program of the current context's cache and the texts it was built from.
struct CachedProgram {
  GLuint program = 0;
  std::string vertexText;
  std::string geometryText;  // empty: no geometry stage
  std::string fragmentText;
};

// Every program the cache holds in the current GL context, for tests that
// check each program the system builds.
std::vector<CachedProgram> CachedPrograms();

// Number of programs actually compiled in this process, for tests that check
// the cache is shared.
size_t ProgramCompileCount();

}  // namespace sdk
