// The built-in Gauss-Legendre rules: for each order the positive abscissas in
// increasing order with their weights, each the standard value rounded to
// single precision (the literals below are the standard values; the f suffix
// does the rounding). The full rule follows by symmetry about zero.
#include "physics/gauss_rule.h"

#include <array>
#include <span>

namespace talmero {

namespace {

struct GaussNode {
  float abscissa;
  float weight;
};

// Standard Gauss-Legendre abscissas and weights on [-1, 1], positive half,
// stored to single precision.
constexpr std::array<GaussNode, 2> kGauss4 = {{
    {0.3399810435848563f, 0.6521451548625461f},
    {0.8611363115940526f, 0.3478548451374538f},
}};

constexpr std::array<GaussNode, 4> kGauss8 = {{
    {0.1834346424956498f, 0.3626837833783620f},
    {0.5255324099163290f, 0.3137066458778873f},
    {0.7966664774136267f, 0.2223810344533745f},
    {0.9602898564975363f, 0.1012285362903763f},
}};

constexpr std::array<GaussNode, 8> kGauss16 = {{
    {0.0950125098376374f, 0.1894506104550685f},
    {0.2816035507792589f, 0.1826034150449236f},
    {0.4580167776572274f, 0.1691565193950025f},
    {0.6178762444026438f, 0.1495959888165767f},
    {0.7554044083550030f, 0.1246289712555339f},
    {0.8656312023878317f, 0.0951585116824928f},
    {0.9445750230732326f, 0.0622535239386479f},
    {0.9894009349916499f, 0.0271524594117541f},
}};

constexpr std::array<GaussNode, 16> kGauss32 = {{
    {0.0483076656877383f, 0.0965400885147278f},
    {0.1444719615827965f, 0.0956387200792749f},
    {0.2392873622521371f, 0.0938443990808046f},
    {0.3318686022821276f, 0.0911738786957639f},
    {0.4213512761306353f, 0.0876520930044038f},
    {0.5068999089322294f, 0.0833119242269468f},
    {0.5877157572407623f, 0.0781938957870703f},
    {0.6630442669302152f, 0.0723457941088485f},
    {0.7321821187402897f, 0.0658222227763618f},
    {0.7944837959679424f, 0.0586840934785355f},
    {0.8493676137325700f, 0.0509980592623762f},
    {0.8963211557660521f, 0.0428358980222267f},
    {0.9349060759377397f, 0.0342738629130214f},
    {0.9647622555875064f, 0.0253920653092621f},
    {0.9856115115452683f, 0.0162743947309057f},
    {0.9972638618494816f, 0.0070186100094701f},
}};

std::span<const GaussNode> PositiveHalf(std::int32_t N) {
  switch (N) {
  case 4:
    return kGauss4;
  case 8:
    return kGauss8;
  case 16:
    return kGauss16;
  default:
    return kGauss32;
  }
}

}  // namespace

void MakeGaussRule(std::int32_t N, GaussRule& rule) {
  const std::span<const GaussNode> half = PositiveHalf(N);
  const std::size_t h = half.size();  // n / 2
  for (std::size_t k = 0; k < h; ++k) {
    const double p = half[k].abscissa;
    const double q = half[k].weight;
    rule.x[h + k] = p;
    rule.w[h + k] = q;
    rule.x[h - 1 - k] = -p;
    rule.w[h - 1 - k] = q;
  }
  rule.order = static_cast<std::int32_t>(2 * h);
}

}  // namespace talmero
