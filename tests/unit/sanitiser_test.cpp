/*
 * Feeds a table of shader snippets to fx::SanitiseCalls, which edits the string in place, and
 * compares each result with the exact text expected. A second test passes the result through once
 * more and requires no further change. Both tests walk the same table, so a new row is checked for
 * the rewrite and for its stability.
 */
#include "framework/sanitiser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SanitiseCase {
  // Printed when the row fails, so it should name the rule that the row pins down.
  const char* what;
  const char* input;
  const char* expected;
};

// A name is rewritten where it stands alone as an identifier and its parenthesis follows after
// nothing but spaces or tabs. So "pow  (x" becomes "fxPow  (x" with its blanks kept, while
// "pow\n(x", "s.pow(x)" and "mypow(x)" stay. Rows with equal input and expected text are the ones
// that must not be touched.
const SanitiseCase kCases[] = {
    {"every name at its simplest",
     "smoothstep(a, b, x) normalize(v) sqrt(x) pow(x, y) atan(y, x) log2(x) log(x)",
     "fxSmoothstep(a, b, x) fxNormalize(v) fxSqrt(x) fxPow(x, y) fxAtan(y, x) fxLog2(x) fxLog(x)"},
    {"spaces before the parenthesis stay", "y = pow  (x, 2.0);", "y = fxPow  (x, 2.0);"},
    {"tabs before the parenthesis stay", "y = sqrt\t \t(x);", "y = fxSqrt\t \t(x);"},
    {"name and parenthesis on different lines", "y = pow\n(x, 2.0);", "y = pow\n(x, 2.0);"},
    {"carriage return is not a blank", "y = pow\r(x, 2.0);", "y = pow\r(x, 2.0);"},
    {"member access", "y = s.pow(x); z = v.sqrt (x);", "y = s.pow(x); z = v.sqrt (x);"},
    {"underscore before", "y = my_pow(x) + _log(x);", "y = my_pow(x) + _log(x);"},
    {"letter before", "y = mypow(x) + unnormalize(v);", "y = mypow(x) + unnormalize(v);"},
    {"digit before", "y = f2pow(x);", "y = f2pow(x);"},
    {"capitalised names", "y = Pow(x) + POW(x) + Sqrt(x) + Log(x);",
     "y = Pow(x) + POW(x) + Sqrt(x) + Log(x);"},
    {"inversesqrt", "y = inversesqrt(x);", "y = inversesqrt(x);"},
    {"longer identifiers starting with a name", "power(x); logo(x); sqrtx(x);",
     "power(x); logo(x); sqrtx(x);"},
    {"name at the end of the text", "y = pow", "y = pow"},
    {"blanks at the end of the text", "y = pow  \t", "y = pow  \t"},
    {"log2 is not log", "a = log2(x) + log(x) + log2 (y);",
     "a = fxLog2(x) + fxLog(x) + fxLog2 (y);"},
    {"nested calls", "sqrt(pow(max(x, 0.0), 2.0))", "fxSqrt(fxPow(max(x, 0.0), 2.0))"},
    {"a non-call does not hide the next call", "pow pow(x) sqrtsqrt(x)",
     "pow fxPow(x) sqrtsqrt(x)"},
    {"after punctuation and operators", "(pow(a,b)*-sqrt(c)+!normalize(v)",
     "(fxPow(a,b)*-fxSqrt(c)+!fxNormalize(v)"},
    {"after a line break", "x;\npow(a, b)", "x;\nfxPow(a, b)"},
    {"inside comments too", "// uses pow(x) here", "// uses fxPow(x) here"},
    {"already guarded names stay", "fxPow(a, b) fxLog2(x) fxSmoothstep(a, b, x)",
     "fxPow(a, b) fxLog2(x) fxSmoothstep(a, b, x)"},
    {"empty text", "", ""},
};

TEST(SanitiserTest, RewritesExactlyTheCallsOfTheGuardedBuiltIns) {
  for (const SanitiseCase& c : kCases) {
    std::string text = c.input;
    fx::SanitiseCalls(text);
    EXPECT_EQ(text, c.expected) << c.what;
  }
}

// The first pass turns pow(x) into fxPow(x), which holds no lower-case pow, so a second pass must
// not make fxfxPow(x) of it.
TEST(SanitiserTest, SanitisedTextIsStable) {
  for (const SanitiseCase& c : kCases) {
    std::string once = c.input;
    fx::SanitiseCalls(once);
    std::string twice = once;
    fx::SanitiseCalls(twice);
    EXPECT_EQ(twice, once) << c.what;
  }
}

}  // namespace
