/*
 * Shares linked GL programs among users in one GL context, keyed by the exact shader texts.
 * AcquireProgram finds or builds an entry and returns a lease pointing at it; LeasedUniforms
 * reaches the entry's uniform cache through that lease. ReleaseProgram counts the user off and,
 * after the last one, deletes the program if its context is current. Entries live in the context's
 * resources, while one mutex and one compile count serve all contexts.
 */
#include "sdk/program_cache.h"

#include <cstdio>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sdk/gl_helpers.h"

namespace sdk {

struct ProgramCacheEntry {
  std::string key;
  GLuint program;
  // Leases now holding the entry. It can be 0 for an entry whose last lease was returned under
  // another context; the next acquire raises it to 1 again.
  int users;
  UniformCache uniforms;
};

namespace {

// The programs of one GL context. An entry whose last lease was given back
// while another context was current stays, to be shared again or deleted in
// its own context.
struct ProgramCache {
  std::list<ProgramCacheEntry> entries;  // a list: leases point at entries

  void Release() {
    for (const ProgramCacheEntry& entry : entries) {
      // A name that is not a program in the current context is skipped.
      if (glIsProgram(entry.program)) glDeleteProgram(entry.program);
    }
    entries.clear();
  }
};

// Guards every context's entry list.
std::mutex cacheMutex;
// Counts programs that linked and were added, in all contexts; cache hits and failed builds do not
// change it. Guarded by cacheMutex.
size_t compileCount = 0;

std::string MakeKey(std::string_view vertexText, std::string_view geometryText,
                    std::string_view fragmentText) {
  std::string key;
  key.reserve(vertexText.size() + geometryText.size() + fragmentText.size() + 3);
  // The end marks keep the texts apart: without them "ab" with "c" and "a" with "bc" would give
  // the same key. The reserve above counts these three extra characters.
  key.append(vertexText).push_back('\x01');
  key.append(geometryText).push_back('\x01');
  key.append(fragmentText).push_back('\x01');
  return key;
}

// One line to standard output (flushed) and to the debugger output.
void ReportError(const std::string& line) {
  platform::WriteDebuggerOutput(line + "\n");
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string ProgramLog(GLuint program) {
  // A longer log is cut to 1022 characters, as GL keeps room for the terminating zero.
  char log[1023] = {};
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  return log;
}

GLuint CompileAndLink(std::string_view vertexText, std::string_view geometryText,
                      std::string_view fragmentText) {
  struct Stage {
    GLenum type;
    std::string_view text;
  };
  const Stage stages[] = {{GL_VERTEX_SHADER, vertexText},
                          {GL_GEOMETRY_SHADER, geometryText},
                          {GL_FRAGMENT_SHADER, fragmentText}};
  std::vector<GLuint> compiled;
  bool ok = true;
  for (const Stage& stage : stages) {
    // An empty text means the stage is left out, as with a program that has no geometry shader.
    if (stage.text.empty()) continue;
    std::string error;
    const GLuint shader = CompileShaderStage(stage.type, stage.text, &error);
    if (shader == 0) {
      ReportError(error);
      ok = false;
      // The first failing stage ends the loop; shaders compiled before it are still deleted at the
      // end.
      break;
    }
    compiled.push_back(shader);
  }
  GLuint program = 0;
  if (ok) {
    program = glCreateProgram();
    for (GLuint shader : compiled) glAttachShader(program, shader);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
      ReportError("Fragment Shader error: " + ProgramLog(program));
      glDeleteProgram(program);
      program = 0;
    } else {
      // GL keeps a deleted shader alive while it is attached, so detaching lets the deletion below
      // free it. On a failed link, deleting the program detaches them.
      for (GLuint shader : compiled) glDetachShader(program, shader);
    }
  }
  for (GLuint shader : compiled) glDeleteShader(shader);
  return program;
}

}  // namespace

ProgramLease AcquireProgram(std::string_view vertexText, std::string_view geometryText,
                            std::string_view fragmentText) {
  ProgramLease lease;
  if (vertexText.empty() || fragmentText.empty()) return lease;
  if (!lease.context.Acquire()) return lease;  // no context current: nothing to compile in
  ProgramCache& cache = lease.context.Resources()->Get<ProgramCache>();
  std::string key = MakeKey(vertexText, geometryText, fragmentText);
  {
    std::lock_guard<std::mutex> lock(cacheMutex);
    for (ProgramCacheEntry& entry : cache.entries) {
      // The program name is checked as well as the key: an entry whose program is gone is passed
      // over, and a fresh one is added.
      if (entry.key == key && glIsProgram(entry.program)) {
        ++entry.users;
        lease.program = entry.program;
        lease.entry = &entry;
        return lease;
      }
    }
  }
  // Compiled outside the lock: two instances compiling the same texts at once
  // may each add an entry, and both work.
  const GLuint program = CompileAndLink(vertexText, geometryText, fragmentText);
  if (program == 0) {
    // The lease returns empty, so the context use taken above is given back here.
    lease.context.Release();
    return lease;
  }
  std::lock_guard<std::mutex> lock(cacheMutex);
  ++compileCount;
  cache.entries.push_back({std::move(key), program, 1, {}});
  lease.program = program;
  // The address stays valid while other entries come and go, because list nodes do not move.
  lease.entry = &cache.entries.back();
  return lease;
}

// Needs a lease that holds an entry: one from a failed acquire, or already released, has a null
// pointer here.
UniformCache& LeasedUniforms(const ProgramLease& lease) { return lease.entry->uniforms; }

void ReleaseProgram(ProgramLease& lease) {
  if (lease.entry != nullptr && lease.context.Resources()->IsCurrent()) {
    ProgramCache& cache = lease.context.Resources()->Get<ProgramCache>();
    std::lock_guard<std::mutex> lock(cacheMutex);
    ProgramCacheEntry* const entry = lease.entry;
    if (--entry->users <= 0) {
      if (glIsProgram(entry->program)) glDeleteProgram(entry->program);
      // Matched by address, since two entries may have the same key and the other may still be in
      // use.
      cache.entries.remove_if([entry](const ProgramCacheEntry& e) { return &e == entry; });
    }
  } else if (lease.entry != nullptr) {
    std::lock_guard<std::mutex> lock(cacheMutex);
    // Another context is current, so the program cannot be deleted now; only the count drops and
    // the entry stays.
    --lease.entry->users;
  }
  // Comes after the last use of the entry, because the cache belongs to the context's resources.
  // Clearing the fields makes a second release skip the count.
  lease.context.Release();
  lease.program = 0;
  lease.entry = nullptr;
}

std::vector<CachedProgram> CachedPrograms() {
  std::vector<CachedProgram> programs;
  GLContextUse context;
  if (!context.Acquire()) return programs;
  ProgramCache& cache = context.Resources()->Get<ProgramCache>();
  {
    std::lock_guard<std::mutex> lock(cacheMutex);
    for (const ProgramCacheEntry& entry : cache.entries) {
      // The key is the three texts, each ended by '\x01'.
      const std::string_view key = entry.key;
      // For texts V, G and F the key has 6 characters and the marks are at 1, 3 and 5. The
      // fragment text starts at 4 with length 6 - 3 - 2 = 1, which leaves out the final mark.
      const size_t vertexEnd = key.find('\x01');
      const size_t geometryEnd = key.find('\x01', vertexEnd + 1);
      programs.push_back({entry.program, std::string(key.substr(0, vertexEnd)),
                          std::string(key.substr(vertexEnd + 1, geometryEnd - vertexEnd - 1)),
                          std::string(key.substr(geometryEnd + 1, key.size() - geometryEnd - 2))});
    }
  }
  context.Release();
  return programs;
}

size_t ProgramCompileCount() {
  std::lock_guard<std::mutex> lock(cacheMutex);
  return compileCount;
}

}  // namespace sdk
