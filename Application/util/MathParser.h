// CMathParser: evaluates the arithmetic in numeric skin values ("(200-16)/2")
// with a shunting-yard pass. Errors are logged and evaluate to 0.
// Static state: GUI thread only, one evaluation at a time.
#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "util/MathOperation.h"

class CMathParser
{
public:
  // Operator stack entries point into c_ArrayAllOperations; they own nothing.
  using CArrayOperations = std::vector<CMathOperation*>;

  CMathParser() = delete;

  // 0 after any error.
  static double EvaluateDouble(const wxString& text);
  // EvaluateDouble truncated toward zero, saturated to the int range
  // (NaN gives 0).
  static int Evaluate(const wxString& text);

  // A new operation for one of "+-*/%^_()", owned by c_ArrayAllOperations
  // until the evaluation ends; null for any other character.
  static CMathOperation* GetOperation(wchar_t character);
  // Pushes `operation` after the reductions its precedence calls for; ")"
  // reduces to its "(" and is not pushed. False when a reduction failed.
  static bool ShuntOperation(CMathOperation* operation);
  // One reduction: the top operation applied to its operand(s).
  static bool ShuntEval();
  // False, with a log line, when the stack is empty.
  static bool PopValue(double& value);
  static bool PopOperation(CMathOperation*& operation);

  // Empty between evaluations.
  static std::vector<double> c_ArrayValues;
  static CArrayOperations c_ArrayOperations;
  static std::vector<std::unique_ptr<CMathOperation>> c_ArrayAllOperations;
};
