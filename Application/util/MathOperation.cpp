#include "util/MathOperation.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "util/Log.h"

namespace
{
// Beyond this many factors a power is finished with std::pow: bases close to
// 1 would otherwise take up to billions of steps to reach inf or 0.
const int kMaxPowerMultiplications = 65536;

bool IsOdd(double wholeNumber)
{
  return std::fmod(wholeNumber, 2.0) != 0.0;
}
}  // namespace

double CMathOperation::Evaluate(double, double)
{
  return 0;
}

int CMathOperation::ToInt(double value)
{
  if (std::isnan(value))
    return 0;
  // Compared as doubles first: casting an out-of-range double is undefined.
  if (value >= static_cast<double>(INT_MAX))
    return INT_MAX;
  if (value <= static_cast<double>(INT_MIN))
    return INT_MIN;
  return static_cast<int>(value);
}

double CMathOperationAdd::Evaluate(double left, double right)
{
  return left + right;
}

double CMathOperationSubstract::Evaluate(double left, double right)
{
  return left - right;
}

double CMathOperationMultiply::Evaluate(double left, double right)
{
  return left * right;
}

double CMathOperationDivide::Evaluate(double left, double right)
{
  if (right == 0)
  {
    CLog::Error(L"Division by zero");
    return 0;
  }
  return left / right;
}

double CMathOperationModulo::Evaluate(double left, double right)
{
  int divisor = ToInt(right);
  if (divisor == 0)
  {
    CLog::Error(L"Division by zero");
    return 0;
  }
  // In 64 bits, INT_MIN % -1 is defined (0) instead of trapping.
  return static_cast<double>(static_cast<int64_t>(ToInt(left)) % divisor);
}

double CMathOperationExponent::Evaluate(double left, double right)
{
  if (!std::isfinite(right) || right < 0 || std::floor(right) != right)
    return 0;

  // left * (left * (... * 1)), as the recursive definition multiplies, but
  // without one stack frame per factor.
  double result = 1;
  double done = 0;
  while (done < right)
  {
    if (done >= kMaxPowerMultiplications)
      return result * std::pow(left, right - done);
    result = left * result;
    done += 1;
    if (std::isnan(result))
      return result;
    if (std::isinf(result) || result == 0)
    {
      // Further factors can only flip the sign, once per negative factor.
      if (std::signbit(left) && IsOdd(right) != IsOdd(done))
        result = -result;
      return result;
    }
  }
  return result;
}

double CMathOperationUMinus::Evaluate(double left, double)
{
  return -left;
}
