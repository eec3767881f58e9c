/*
 * Evaluates an arithmetic expression in one pass over its characters, with one stack for numbers
 * and one for pending operators. EvaluateDouble() cuts out the numbers and decides whether a minus
 * negates; ShuntOperation() reduces whatever must be computed before a new operator goes on its
 * stack, and ShuntEval() performs each reduction. For "2+3*4" the * waits above the +, so the end
 * of the text first gives 12 and then 14. The stacks are static, so a nested or concurrent
 * evaluation would wipe the running one.
 */
#include "util/MathParser.h"

#include <cwctype>

#include "util/Log.h"
#include "util/Util.h"

std::vector<double> CMathParser::c_ArrayValues;
CMathParser::CArrayOperations CMathParser::c_ArrayOperations;
std::vector<std::unique_ptr<CMathOperation>> CMathParser::c_ArrayAllOperations;

namespace
{
// Must not accept a character GetOperation() lacks: EvaluateDouble() uses the result without a
// null test.
bool IsOperatorChar(wchar_t c)
{
  switch (c)
  {
  case L'+': case L'-': case L'*': case L'/': case L'%': case L'^': case L'_': case L'(': case L')':
    return true;
  default:
    return false;
  }
}

// No sign or exponent belongs to a number: "1e5" is a syntax error at position 1.
bool IsNumberChar(wchar_t c)
{
  return (c >= L'0' && c <= L'9') || c == L'.';
}

// Leaves the stacks empty and the operations freed on every way out of an
// evaluation, the error paths included.
class CEvaluationScope
{
public:
  CEvaluationScope() { Clear(); }
  ~CEvaluationScope() { Clear(); }

private:
  // The operator stack only borrows from c_ArrayAllOperations, so the owners are cleared last.
  static void Clear()
  {
    CMathParser::c_ArrayValues.clear();
    CMathParser::c_ArrayOperations.clear();
    CMathParser::c_ArrayAllOperations.clear();
  }
};
}  // namespace

double CMathParser::EvaluateDouble(const wxString& text)
{
  CEvaluationScope scope;

  // What came before the current character decides whether "-" negates.
  enum ePrevious
  {
    PREVIOUS_START,
    PREVIOUS_NONE,  // white space after a number: the next operator is binary
    PREVIOUS_OPERATION
  };
  ePrevious previous = PREVIOUS_START;
  const CMathOperation* previousOperation = nullptr;
  bool inNumber = false;
  size_t numberStart = 0;

  // The number's own characters suffice: what ends a run of digits and
  // points never continues a decimal number.
  auto pushNumber = [&](size_t end) {
    c_ArrayValues.push_back(CUtil::ToDouble(text.Mid(numberStart, end - numberStart)));
    inNumber = false;
  };

  size_t i = 0;
  for (auto it = text.begin(); it != text.end(); ++it, ++i)
  {
    wchar_t c = static_cast<wchar_t>((*it).GetValue());
    if (inNumber)
    {
      if (IsNumberChar(c))
        continue;
      if (std::iswspace(c))
      {
        pushNumber(i);
        previous = PREVIOUS_NONE;
        continue;
      }
      if (IsOperatorChar(c))
      {
        pushNumber(i);
        CMathOperation* operation = GetOperation(c);
        previous = PREVIOUS_OPERATION;
        previousOperation = operation;
        if (!ShuntOperation(operation))
          return 0;
        continue;
      }
    }
    else if (IsOperatorChar(c))
    {
      CMathOperation* operation = GetOperation(c);
      // A minus negates at the start and after an operator other than ")": in "(5)-3" it
      // subtracts, in "4*-3" it negates. Where an operand is due, only "(" and the minus are
      // accepted, so "()" and "3+)" fail here.
      bool operandExpected = previous == PREVIOUS_START ||
                             (previous == PREVIOUS_OPERATION && previousOperation->m_Symbol != ')');
      if (operandExpected && operation->m_Symbol != '(')
      {
        if (c != L'-')
        {
          CLog::ErrorArgs(L"Illegal use of binary operator at pos %i in expression \"%s\"",
                          static_cast<int>(i), text);
          return 0;
        }
        // Negation binds tighter than ^, so "-2^2" gives 4. The subtraction object made above
        // stays owned, unused, until the evaluation ends.
        operation = GetOperation(L'_');
      }
      if (!ShuntOperation(operation))
        return 0;
      previous = PREVIOUS_OPERATION;
      previousOperation = operation;
      continue;
    }
    else if (IsNumberChar(c))
    {
      inNumber = true;
      numberStart = i;
      continue;
    }
    else if (std::iswspace(c))
    {
      // Space outside a number leaves the state alone, so "4 * -3" still negates.
      continue;
    }

    CLog::ErrorArgs(L"Syntax error at pos %i in expression \"%s\"", static_cast<int>(i), text);
    return 0;
  }
  if (inNumber)
    pushNumber(i);

  // A failed reduction leaves the number stack empty, so the size check below also covers an
  // unclosed "(", as in "(2+3".
  while (!c_ArrayOperations.empty() && ShuntEval())
  {
  }

  // Empty text leaves no number and "2 3" leaves two; both give 0.
  if (c_ArrayValues.size() != 1)
  {
    CLog::ErrorArgs(L"Number stack has %d elements after evaluation. Should be 1.",
                    static_cast<int>(c_ArrayValues.size()));
    return 0;
  }
  return c_ArrayValues.front();
}

int CMathParser::Evaluate(const wxString& text)
{
  return CMathOperation::ToInt(EvaluateDouble(text));
}

CMathOperation* CMathParser::GetOperation(wchar_t character)
{
  std::unique_ptr<CMathOperation> operation;
  switch (character)
  {
  case L'+': operation = std::make_unique<CMathOperationAdd>(); break;
  case L'-': operation = std::make_unique<CMathOperationSubstract>(); break;
  case L'*': operation = std::make_unique<CMathOperationMultiply>(); break;
  case L'/': operation = std::make_unique<CMathOperationDivide>(); break;
  case L'%': operation = std::make_unique<CMathOperationModulo>(); break;
  case L'^': operation = std::make_unique<CMathOperationExponent>(); break;
  case L'_': operation = std::make_unique<CMathOperationUMinus>(); break;
  case L'(': operation = std::make_unique<CMathOperationParenthesisStart>(); break;
  case L')': operation = std::make_unique<CMathOperationParenthesisEnd>(); break;
  default: return nullptr;
  }
  // Growing the vector moves the owners, not the operations, so pointers handed out earlier stay
  // valid.
  c_ArrayAllOperations.push_back(std::move(operation));
  return c_ArrayAllOperations.back().get();
}

bool CMathParser::ShuntOperation(CMathOperation* operation)
{
  if (operation->m_Symbol == ')')
  {
    while (!c_ArrayOperations.empty() && c_ArrayOperations.back()->m_Symbol != '(')
    {
      if (!ShuntEval())
        return false;
    }
    // Takes the matching "(" off; without one the stack is empty here, and PopOperation() logs and
    // fails.
    CMathOperation* start = nullptr;
    return PopOperation(start);
  }

  if (operation->m_Symbol != '(')
  {
    // On equal precedence a left-associative operator reduces first, so "9-4-3" is 5-3 = 2; a
    // right-associative one waits, so "2^3^2" is 2^9 = 512. A "(" has precedence 0, below the
    // arithmetic operators, and so stops the loop.
    bool right = operation->m_Associativity == CMathOperation::ASSOCIATIVITY_RIGHT;
    while (!c_ArrayOperations.empty())
    {
      int top = c_ArrayOperations.back()->m_Precedence;
      bool reduce = right ? operation->m_Precedence < top : operation->m_Precedence <= top;
      if (!reduce)
        break;
      if (!ShuntEval())
        return false;
    }
  }
  c_ArrayOperations.push_back(operation);
  return true;
}

bool CMathParser::ShuntEval()
{
  double right = 0;
  CMathOperation* operation = nullptr;
  // The right operand was pushed last and comes off first: "9-4" pops 4, then 9.
  if (!PopValue(right) || !PopOperation(operation))
    return false;
  if (operation->m_Unary)
  {
    c_ArrayValues.push_back(operation->Evaluate(right, 0));
    return true;
  }
  double left = 0;
  if (!PopValue(left))
    return false;
  c_ArrayValues.push_back(operation->Evaluate(left, right));
  return true;
}

bool CMathParser::PopValue(double& value)
{
  if (c_ArrayValues.empty())
  {
    CLog::Error(L"Stack error. Trying to pop empty number stack");
    return false;
  }
  value = c_ArrayValues.back();
  c_ArrayValues.pop_back();
  return true;
}

bool CMathParser::PopOperation(CMathOperation*& operation)
{
  if (c_ArrayOperations.empty())
  {
    CLog::Error(L"Stack error. Trying to pop operation number stack");
    return false;
  }
  operation = c_ArrayOperations.back();
  c_ArrayOperations.pop_back();
  return true;
}
