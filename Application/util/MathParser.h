// CMathParser: evaluates the arithmetic in numeric skin values ("(200-16)/2")
// with a shunting-yard pass. Errors are logged and evaluate to 0.
// Static state: GUI thread only, one evaluation at a time.
#pragma once

#include <wx/string.h>

class CMathParser
{
public:
  CMathParser() = delete;

  // 0 after any error.
  static double EvaluateDouble(const wxString& text);
  // EvaluateDouble truncated toward zero, saturated to the int range
  // (NaN gives 0).
  static int Evaluate(const wxString& text);
};
