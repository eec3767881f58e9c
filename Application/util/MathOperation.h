// CMathOperation and its subclasses: the operators of CMathParser, one object
// per operator occurrence in the expression being evaluated. The parser owns
// them for the length of one evaluation. GUI thread only.
#pragma once

class CMathOperation
{
public:
  enum eAssociativity
  {
    ASSOCIATIVITY_NONE = 0,
    ASSOCIATIVITY_LEFT = 1,
    ASSOCIATIVITY_RIGHT = 2
  };

  CMathOperation(char symbol, int precedence, int associativity, bool unary = false)
    : m_Symbol(symbol), m_Precedence(precedence), m_Associativity(associativity), m_Unary(unary)
  {
  }
  virtual ~CMathOperation() = default;

  // A unary operation reads `left` only (`right` is 0). The base gives 0.
  virtual double Evaluate(double left, double right);

  // Truncated toward zero and saturated to the int range; NaN gives 0.
  static int ToInt(double value);

  char m_Symbol;        // the operator's character, "_" for negation
  int m_Precedence;
  int m_Associativity;  // eAssociativity
  bool m_Unary;
};

class CMathOperationAdd : public CMathOperation
{
public:
  CMathOperationAdd() : CMathOperation('+', 5, ASSOCIATIVITY_LEFT) {}
  double Evaluate(double left, double right) override;
};

class CMathOperationSubstract : public CMathOperation
{
public:
  CMathOperationSubstract() : CMathOperation('-', 5, ASSOCIATIVITY_LEFT) {}
  double Evaluate(double left, double right) override;
};

class CMathOperationMultiply : public CMathOperation
{
public:
  CMathOperationMultiply() : CMathOperation('*', 8, ASSOCIATIVITY_LEFT) {}
  double Evaluate(double left, double right) override;
};

// Division by zero logs and gives 0.
class CMathOperationDivide : public CMathOperation
{
public:
  CMathOperationDivide() : CMathOperation('/', 8, ASSOCIATIVITY_LEFT) {}
  double Evaluate(double left, double right) override;
};

// Integer remainder of both operands truncated with ToInt, with the sign of
// the left one; a right operand that truncates to 0 logs and gives 0.
class CMathOperationModulo : public CMathOperation
{
public:
  CMathOperationModulo() : CMathOperation('%', 8, ASSOCIATIVITY_LEFT) {}
  double Evaluate(double left, double right) override;
};

// Whole exponents >= 0 only; any other right operand gives 0.
class CMathOperationExponent : public CMathOperation
{
public:
  CMathOperationExponent() : CMathOperation('^', 9, ASSOCIATIVITY_RIGHT) {}
  double Evaluate(double left, double right) override;
};

class CMathOperationUMinus : public CMathOperation
{
public:
  CMathOperationUMinus() : CMathOperation('_', 10, ASSOCIATIVITY_RIGHT, true) {}
  double Evaluate(double left, double right) override;
};

class CMathOperationParenthesisStart : public CMathOperation
{
public:
  CMathOperationParenthesisStart() : CMathOperation('(', 0, ASSOCIATIVITY_NONE) {}
};

class CMathOperationParenthesisEnd : public CMathOperation
{
public:
  CMathOperationParenthesisEnd() : CMathOperation(')', 0, ASSOCIATIVITY_NONE) {}
};
