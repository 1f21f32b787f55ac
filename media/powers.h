// Integer powers for the property fits, built by successive products once per call.
#pragma once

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

}  // namespace media_detail
