#include "framework/sanitiser.h"

#include <string_view>

namespace fx {
namespace {

struct CallRewrite {
  std::string_view name;
  std::string_view replacement;
};

// log2 comes before log, so "log2(" is never taken for a call of log. The replacements start
// with "fx" and a capital, so a later rule never matches them again.
constexpr CallRewrite kRewrites[] = {
    {"smoothstep", "fxSmoothstep"},
    {"normalize", "fxNormalize"},
    {"sqrt", "fxSqrt"},
    {"pow", "fxPow"},
    {"atan", "fxAtan"},
    {"log2", "fxLog2"},
    {"log", "fxLog"},
};

bool IsIdentifierCharacterOrDot(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.';
}

// A name at pos is a call when nothing of an identifier or member access stands before it and
// the next character after it, past spaces and tabs, opens a parenthesis.
bool IsCallAt(const std::string& text, size_t pos, size_t nameLength) {
  if (pos > 0 && IsIdentifierCharacterOrDot(text[pos - 1])) return false;
  size_t next = pos + nameLength;
  while (next < text.size() && (text[next] == ' ' || text[next] == '\t')) ++next;
  return next < text.size() && text[next] == '(';
}

void RewriteCalls(std::string& text, const CallRewrite& rewrite) {
  size_t pos = text.find(rewrite.name);
  while (pos != std::string::npos) {
    size_t resumeAt = pos + 1;
    if (IsCallAt(text, pos, rewrite.name.size())) {
      text.replace(pos, rewrite.name.size(), rewrite.replacement);
      resumeAt = pos + rewrite.replacement.size();
    }
    pos = text.find(rewrite.name, resumeAt);
  }
}

}  // namespace

void SanitiseCalls(std::string& body) {
  for (const CallRewrite& rewrite : kRewrites) RewriteCalls(body, rewrite);
}

}  // namespace fx
