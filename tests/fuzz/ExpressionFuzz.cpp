// Skin arithmetic ("(200-16)/2") from arbitrary text.
#include <cstdint>

#include "FuzzSupport.h"
#include "util/MathParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz_support::Start(fuzz_support::CONSOLE);
  fuzz_support::NewInput();
  const wxString text = fuzz_support::Text(data, size);
  CMathParser::Evaluate(text);
  // The parser keeps its stacks in statics: an evaluation that leaves
  // anything behind poisons the next one.
  fuzz_support::Check(CMathParser::c_ArrayValues.empty() && CMathParser::c_ArrayOperations.empty() &&
                          CMathParser::c_ArrayAllOperations.empty(),
                      "the parser's stacks are empty after an evaluation");
  return 0;
}
