#include "plugin/editor/views/shared/SmoothCurve.h"

#include <cmath>
#include <cstddef>

SmoothCurve::SmoothCurve(int capacity_) { Reserve(capacity_); }

void SmoothCurve::Reserve(int capacity_)
{
  if (capacity_ <= capacity)
    return;
  capacity = capacity_;
  const size_t n = static_cast<size_t>(capacity);
  for (std::vector<double>* v : {&c1x, &c1y, &c2x, &c2y, &rhs, &cPrime, &dPrime})
    v->assign(n, 0.0);
}

bool SmoothCurve::SmoothCurveControlPoints(const double* x, const double* y, int n)
{
  if (n < 3 || n > capacity || !x || !y)
    return false;
  Solve(x, n, c1x.data(), c2x.data());
  Solve(y, n, c1y.data(), c2y.data());
  count = n;
  return true;
}

// Rows: 2 c1[0] + c1[1] = P0 + 2 P1; c1[i-1] + 4 c1[i] + c1[i+1] = 4 Pi + 2 Pi+1;
// 2 c1[n-3] + 7 c1[n-2] = 8 Pn-2 + Pn-1.
void SmoothCurve::Solve(const double* p, int n, double* c1, double* c2)
{
  double* r = rhs.data();
  double* cp = cPrime.data();
  double* dp = dPrime.data();
  const int last = n - 2;
  r[0] = p[0] + 2.0 * p[1];
  cp[0] = 0.5;
  dp[0] = r[0] * 0.5;
  for (int i = 1; i <= n - 3; ++i)
  {
    r[i] = 4.0 * p[i] + 2.0 * p[i + 1];
    const double pivot = 4.0 - cp[i - 1];
    cp[i] = 1.0 / pivot;
    dp[i] = (r[i] - dp[i - 1]) / pivot;
  }
  r[last] = 8.0 * p[last] + p[n - 1];
  dp[last] = (r[last] - 2.0 * dp[last - 1]) / (7.0 - 2.0 * cp[last - 1]);

  c1[last] = dp[last];
  for (int i = last - 1; i >= 0; --i)
    c1[i] = dp[i] - cp[i] * c1[i + 1];

  for (int i = 0; i < last; ++i)
    c2[i] = 2.0 * p[i + 1] - c1[i + 1];
  c2[last] = (p[n - 1] + c1[last]) * 0.5;
}

bool SmoothCurve::MonotoneControlPoints(const double* x, const double* y, int n)
{
  if (n < 2 || n > capacity || !x || !y)
    return false;
  MonotoneTangents(x, y, n);
  const double* m = rhs.data();
  for (int i = 0; i + 1 < n; ++i)
  {
    // The thirds of the segment's width; with the tangents limited below, each control
    // point's y lies between the segment's two y values.
    const double h = (x[i + 1] - x[i]) / 3.0;
    const size_t k = static_cast<size_t>(i);
    c1x[k] = x[i] + h;
    c1y[k] = y[i] + m[i] * h;
    c2x[k] = x[i + 1] - h;
    c2y[k] = y[i + 1] - m[i + 1] * h;
  }
  count = n;
  return true;
}

// Fritsch and Carlson: the secants' slopes; at each inner point the mean of its two secants,
// or flat where they differ in sign (an extremum stays on its point); at the ends the
// secant. Then each segment's two tangents are scaled down together until (a, b), their
// ratios to the segment's secant, lie in the circle of radius 3, which keeps the segment
// monotone. A flat segment gets flat tangents at both its ends.
void SmoothCurve::MonotoneTangents(const double* x, const double* y, int n)
{
  double* m = rhs.data();
  double* secant = cPrime.data();
  for (int i = 0; i + 1 < n; ++i)
  {
    const double h = x[i + 1] - x[i];
    secant[i] = h != 0.0 ? (y[i + 1] - y[i]) / h : 0.0;
  }
  m[0] = secant[0];
  m[n - 1] = secant[n - 2];
  for (int i = 1; i + 1 < n; ++i)
    m[i] = secant[i - 1] * secant[i] > 0.0 ? (secant[i - 1] + secant[i]) * 0.5 : 0.0;
  for (int i = 0; i + 1 < n; ++i)
  {
    if (secant[i] == 0.0)
    {
      m[i] = m[i + 1] = 0.0;
      continue;
    }
    const double a = m[i] / secant[i];
    const double b = m[i + 1] / secant[i];
    const double r2 = a * a + b * b;
    if (r2 > 9.0)
    {
      const double t = 3.0 / std::sqrt(r2);
      m[i] = t * a * secant[i];
      m[i + 1] = t * b * secant[i];
    }
  }
}

void SmoothCurve::AppendPath(cairo_t* cr, const double* x, const double* y) const
{
  if (!cr || count < 2)
    return;
  cairo_move_to(cr, x[0], y[0]);
  for (int i = 0; i + 1 < count; ++i)
    cairo_curve_to(cr, c1x[static_cast<size_t>(i)], c1y[static_cast<size_t>(i)],
                   c2x[static_cast<size_t>(i)], c2y[static_cast<size_t>(i)], x[i + 1], y[i + 1]);
}
