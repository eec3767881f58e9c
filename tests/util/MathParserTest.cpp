/*
 * Feeds expressions to CMathParser and compares the result, the log and the parser's static arrays
 * with what is expected. Table rows go through EvaluateDouble for the exact value and through
 * Evaluate for the conversion to int; further tests take the power operation and the operator
 * lookup by themselves. The arrays are shared by all evaluations, so several tests check that they
 * are empty afterwards.
 */
#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "common/TestSeams.h"
#include "util/MathParser.h"

namespace
{
struct ExpressionCase
{
  const char* name;
  const wchar_t* text;
  double result;
  // Fragments the log must contain; none means nothing may be logged.
  const wchar_t* log1;
  const wchar_t* log2;
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the namespace of the
// struct. Failures then show the row's name instead of its raw bytes.
void PrintTo(const ExpressionCase& row, std::ostream* out)
{
  *out << row.name;
}

class MathParserExpression : public testing::TestWithParam<ExpressionCase>
{
};

TEST_P(MathParserExpression, EvaluatesAndLeavesNothingBehind)
{
  const ExpressionCase& row = GetParam();
  EXPECT_EQ(row.result, CMathParser::EvaluateDouble(row.text));

  for (const wchar_t* fragment : {row.log1, row.log2})
  {
    if (fragment)
    {
      EXPECT_TRUE(testing_seams::LogContains(fragment)) << wxString(fragment).utf8_str();
    }
  }
  if (!row.log1 && !row.log2)
  {
    // The first line is fetched only when the check fails, and then there is one.
    EXPECT_TRUE(testing_seams::LogLines().empty()) << testing_seams::LogLines()[0].utf8_str();
  }

  // This holds for the failing rows too: after a syntax error as in 2a, nothing may remain in the
  // arrays.
  EXPECT_TRUE(CMathParser::c_ArrayValues.empty());
  EXPECT_TRUE(CMathParser::c_ArrayOperations.empty());
  EXPECT_TRUE(CMathParser::c_ArrayAllOperations.empty());
}

// Powers group from the right: 2^3^2 is 2^9 = 512, not 8^2 = 64. A leading minus belongs to the
// number, so -2^2 is (-2)*(-2) = 4. Negative and fractional exponents give 0. The remainder cuts
// its divisor to a whole number: 7%2.5 is 7%2 = 1, and 7%0.5 becomes 7%0, which logs a division by
// zero and yields 0.
const ExpressionCase kExpressions[] = {
    // Precedence and grouping
    {"MultiplyBeforeAdd", L"1+2*3", 7, nullptr, nullptr},
    {"Parentheses", L"(1+2)*3", 9, nullptr, nullptr},
    {"LeftToRight", L"8/2*2", 8, nullptr, nullptr},
    {"ModuloThenMultiply", L"7%3*2", 2, nullptr, nullptr},
    {"PowerBeforeMultiply", L"2*3^2", 18, nullptr, nullptr},
    {"PowerGroupsRight", L"2^3^2", 512, nullptr, nullptr},
    {"SkinCentering", L"(200-16)/2", 92, nullptr, nullptr},
    // Negation
    {"LeadingMinus", L"-3+5", 2, nullptr, nullptr},
    {"MinusAfterOperator", L"2*-3", -6, nullptr, nullptr},
    {"DoubleMinus", L"2--3", 5, nullptr, nullptr},
    {"NegatedGroup", L"-(2+3)", -5, nullptr, nullptr},
    {"NegationBindsTighterThanPower", L"-2^2", 4, nullptr, nullptr},
    {"BlankAfterNumberMakesMinusBinary", L"3 -2", 1, nullptr, nullptr},
    // Powers
    {"PowerZero", L"2^0", 1, nullptr, nullptr},
    {"PowerTen", L"2^10", 1024, nullptr, nullptr},
    {"NegativeExponent", L"2^-1", 0, nullptr, nullptr},
    {"FractionalExponent", L"4^0.5", 0, nullptr, nullptr},
    {"NegativeBaseOddPower", L"(0-2)^3", -8, nullptr, nullptr},
    // Remainder
    {"RemainderTruncatesDivisor", L"7%2.5", 1, nullptr, nullptr},
    {"RemainderKeepsLeftSign", L"-7%3", -1, nullptr, nullptr},
    // Numbers
    {"Blanks", L"  12 ", 12, nullptr, nullptr},
    {"SecondPointEndsValue", L"1.5.3", 1.5, nullptr, nullptr},
    {"LeadingPoint", L".5", 0.5, nullptr, nullptr},
    {"LonePoint", L".", 0, nullptr, nullptr},
    // Division by zero does not end the evaluation
    {"DivisionByZeroGoesOn", L"5+1/0", 5, L"Division by zero", nullptr},
    {"RemainderByTruncatedZero", L"7%0.5", 0, L"Division by zero", nullptr},
    // Errors
    {"Empty", L"", 0, L"Number stack has 0 elements after evaluation. Should be 1.", nullptr},
    {"MissingOperand", L"3+", 0, L"Stack error. Trying to pop empty number stack",
     L"Number stack has 0 elements after evaluation. Should be 1."},
    {"CloseWithoutOpen", L"3)", 0, L"Stack error. Trying to pop operation number stack", nullptr},
    {"TwoBinaryOperators", L"3*/2", 0,
     L"Illegal use of binary operator at pos 2 in expression \"3*/2\"", nullptr},
    {"WrittenNegationSign", L"_2", 0,
     L"Illegal use of binary operator at pos 0 in expression \"_2\"", nullptr},
    {"Letter", L"2a", 0, L"Syntax error at pos 1 in expression \"2a\"", nullptr},
    {"LetterAfterBlank", L"2 +x", 0, L"Syntax error at pos 3 in expression \"2 +x\"", nullptr},
    {"NumbersSideBySide", L"2(3)", 0, L"Number stack has 2 elements after evaluation. Should be 1.",
     nullptr},
    {"UnclosedParenthesis", L"(1+2", 0, L"Stack error. Trying to pop empty number stack",
     L"Number stack has 0 elements after evaluation. Should be 1."},
};

// GoogleTest accepts only letters, digits and underscores in these names, and each may occur once,
// so a new row needs a unique name without blanks.
INSTANTIATE_TEST_SUITE_P(MathParser, MathParserExpression, testing::ValuesIn(kExpressions),
                         [](const testing::TestParamInfo<ExpressionCase>& info) {
                           return std::string(info.param.name);
                         });

struct IntegerCase
{
  const char* name;
  const wchar_t* text;
  int result;
};

void PrintTo(const IntegerCase& row, std::ostream* out)
{
  *out << row.name;
}

class MathParserInteger : public testing::TestWithParam<IntegerCase>
{
};

// -10/4 is -2.5 and gives -2, while 2^40 lies above the range and gives INT_MAX. Inside a
// remainder the operands are limited before the division: (2^40)%7 is INT_MAX % 7 = 1, not the
// exact remainder 2.
TEST_P(MathParserInteger, TruncatesTowardZeroAndSaturates)
{
  EXPECT_EQ(GetParam().result, CMathParser::Evaluate(GetParam().text));
}

// 2^99999999 overflows to inf; inf - inf is NaN.
const IntegerCase kIntegers[] = {
    {"PositiveQuotient", L"10/4", 2},
    {"NegativeQuotient", L"-10/4", -2},
    {"HalfUp", L"7/2", 3},
    {"HalfDown", L"-7/2", -3},
    {"AboveRange", L"2^40", INT_MAX},
    {"BelowRange", L"-(2^40)", INT_MIN},
    {"Infinite", L"2^99999999", INT_MAX},
    {"NotANumber", L"2^99999999-2^99999999", 0},
    // The remainder's operands saturate the same way, and INT_MIN % -1
    // must not trap.
    {"RemainderOfHugeLeft", L"(2^40)%7", INT_MAX % 7},
    {"RemainderByHugeRight", L"7%(2^40)", 7},
    {"RemainderOfMinimumByMinusOne", L"(0-2^40)%(0-1)", 0},
    {"RemainderOfNotANumber", L"(2^99999999-2^99999999)%3", 0},
};

INSTANTIATE_TEST_SUITE_P(MathParser, MathParserInteger, testing::ValuesIn(kIntegers),
                         [](const testing::TestParamInfo<IntegerCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(MathParserPower, HugeExponentsFinishWithoutDeepRecursion)
{
  // A recursion per factor overflowed the stack here; bases near 1 would
  // also take billions of loop steps.
  const double inf = std::numeric_limits<double>::infinity();
  // The sign follows the parity of the exponent: (0-2)^99999999 is -inf, (0-2)^99999998 is inf.
  // Bases near 1 still run out of range: 1.0000001 to the power of about 10^15 is roughly
  // e^(10^8), far beyond a double, and 0.9999999 shrinks to 0 in the same way.
  struct
  {
    const wchar_t* text;
    double result;
  } rows[] = {
      {L"2^99999999", inf},
      {L"(0-2)^99999999", -inf},
      {L"(0-2)^99999998", inf},
      {L"0.5^99999999", 0},
      {L"(0-1)^99999999", -1},
      {L"1^999999999999999", 1},
      {L"1.0000001^999999999999999", inf},
      {L"0.9999999^999999999999999", 0},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(wxString(row.text).utf8_str());
    EXPECT_EQ(row.result, CMathParser::EvaluateDouble(row.text));
    EXPECT_TRUE(CMathParser::c_ArrayAllOperations.empty());
  }
  EXPECT_TRUE(testing_seams::LogLines().empty());
}

// The comparison is exact, so the operation has to round as the definition does. Repeated squaring
// multiplies in another order and could differ in the last bits.
TEST(MathParserPower, RoundsLikeTheRecursiveDefinition)
{
  // left ^ n = left * (left ^ (n - 1)), left ^ 0 = 1
  auto reference = [](double left, int n) {
    double result = 1;
    for (int i = 0; i < n; ++i)
      result = left * result;
    return result;
  };
  CMathOperationExponent power;
  for (double base : {1.1, -0.7, 3.3, 1.0000001})
    for (int n : {0, 1, 7, 33, 200})
    {
      SCOPED_TRACE(testing::Message() << base << "^" << n);
      EXPECT_EQ(reference(base, n), power.Evaluate(base, n));
    }
  // An exponent that is not finite gives 0, whereas a base that is not a number is passed on to
  // the result.
  EXPECT_EQ(0, power.Evaluate(2, std::nan("")));
  EXPECT_EQ(0, power.Evaluate(2, std::numeric_limits<double>::infinity()));
  EXPECT_TRUE(std::isnan(power.Evaluate(std::nan(""), 3)));
}

TEST(MathParserOperations, OnlyTheTableCharactersMakeOperations)
{
  for (wchar_t c : wxString(L"+-*/%^_()"))
  {
    CMathOperation* operation = CMathParser::GetOperation(c);
    ASSERT_NE(nullptr, operation);
    EXPECT_EQ(c, static_cast<wchar_t>(operation->m_Symbol));
    // Only the underscore is unary; the minus sign looks up the binary operation. An underscore
    // typed into an expression is refused, as the row for _2 shows.
    EXPECT_EQ(c == L'_', operation->m_Unary);
  }
  EXPECT_EQ(nullptr, CMathParser::GetOperation(L'x'));
  // One object for each character looked up above; the unknown x has added none.
  EXPECT_EQ(9u, CMathParser::c_ArrayAllOperations.size());

  // The next evaluation starts clean and frees them.
  EXPECT_EQ(3, CMathParser::Evaluate(L"1+2"));
  EXPECT_TRUE(CMathParser::c_ArrayAllOperations.empty());
}
}  // namespace
