// Integer powers for the property fits, built by successive products once per call.
#pragma once

#include <cstddef>

namespace media_detail {

// t^0 .. t^N.
template <int N>
struct Powers {
  double v[N + 1];
  explicit Powers(double t) {
    v[0] = 1.0;
    for (int k = 1; k <= N; ++k) v[k] = v[k - 1] * t;
  }
  double operator[](int k) const { return v[k]; }
};

// c[0] + c[1] t + ... + c[N-1] t^(N-1), summed by ascending power.
template <std::size_t N>
double PowerSeries(const double (&c)[N], double t) {
  const Powers<static_cast<int>(N) - 1> tp(t);
  double sum = c[0];
  for (std::size_t k = 1; k < N; ++k) sum += c[k] * tp[static_cast<int>(k)];
  return sum;
}

}  // namespace media_detail
