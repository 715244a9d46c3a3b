// Fluence-to-quantity response functions: the ICRP coefficients come back
// exactly at their table energies and log-log between them, H*(10) above
// 10 MeV follows its documented extension, the air-dose response is the
// transport's own, and unreadable tables are refused with their name.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "transport/physics_tables.h"
#include "transport/response/dose_quantity.h"
#include "transport/response/fluence_response.h"
#include "transport_test_data.h"

namespace talmero::lbrf {
namespace {

using transport_test::ConversionFolder;

// The result is in Sv cm^2, while the coefficient tables hold pSv cm^2, so expected values taken
// from a table are multiplied by 1e-12 before they are compared with it.
FluenceResponse ResponseOf(DoseQuantity quantity) {
  return FluenceResponse::FromConversionTables(quantity, ConversionFolder());
}

// Columns count from 1 to kIcrp116Columns. The values come back in the table's own pSv cm^2,
// unlike those of ResponseOf.
ConversionCoefficients Icrp116(int column) {
  return ReadConversionCoefficients(ConversionFolder() + "/" + kIcrp116EffectiveDoseFile,
                                    kIcrp116Columns, column);
}

TEST(DoseQuantityNames, RoundTripAndRefuseUnknownNames) {
  for (DoseQuantity q : kAllDoseQuantities) {
    SCOPED_TRACE(std::string(DoseQuantityName(q)));
    // The parser returns an optional. An empty one is unequal to q, so a name that fails to parse
    // fails here too.
    EXPECT_EQ(ParseDoseQuantity(DoseQuantityName(q)), q);
  }
  EXPECT_EQ(DoseQuantityName(DoseQuantity::kAmbientDoseEquivalent), "h10");
  EXPECT_EQ(DoseQuantityUnit(DoseQuantity::kAirDose), "rad");
  EXPECT_EQ(DoseQuantityUnit(DoseQuantity::kEffectiveDoseIso), "Sv");
  // Matching is exact: a capital letter, a bare prefix of a valid name, or a name of the right
  // form that belongs to no quantity gives an empty result, not the nearest match.
  for (const char* bad : {"", "H10", "effective", "air dose", "effective-pa"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseDoseQuantity(bad).has_value());
  }
}

// Rows of the ICRP tables (pSv cm^2), as printed there, in Sv cm^2.
TEST(FluenceResponse, GivesTheTabulatedCoefficientsAtTheirEnergies) {
  struct Case {
    DoseQuantity quantity;
    double E, pSvCm2;
  };
  const Case kCases[] = {
      {DoseQuantity::kAmbientDoseEquivalent, 0.010, 0.061},
      {DoseQuantity::kAmbientDoseEquivalent, 0.020, 1.05},
      {DoseQuantity::kAmbientDoseEquivalent, 0.060, 0.51},
      {DoseQuantity::kAmbientDoseEquivalent, 1, 5.20},
      {DoseQuantity::kAmbientDoseEquivalent, 10, 25.6},
      {DoseQuantity::kEffectiveDoseAp, 0.01, 0.0685},
      {DoseQuantity::kEffectiveDoseAp, 0.662, 3.17},
      {DoseQuantity::kEffectiveDoseAp, 100, 57.8},
      {DoseQuantity::kEffectiveDoseIso, 0.662, 2.17},
      {DoseQuantity::kEffectiveDoseIso, 1.33, 4.21},
      {DoseQuantity::kEffectiveDoseIso, 10.0, 19.7},
      {DoseQuantity::kEffectiveDoseIso, 10000, 276},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << DoseQuantityName(c.quantity) << " E " << c.E);
    // Exact equality holds only if a table energy returns its stored value times 1e-12. Going
    // through exp(log(y)) there could change the last bit and fail.
    EXPECT_EQ(ResponseOf(c.quantity).At(c.E), c.pSvCm2 * 1e-12);
  }
  // And every row of every column used, bit for bit.
  for (int column : {kIcrp116ApColumn, kIcrp116IsoColumn}) {
    const ConversionCoefficients table = Icrp116(column);
    for (std::size_t i = 0; i < table.Energies().size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "column " << column << " E " << table.Energies()[i]);
      EXPECT_EQ(table.At(table.Energies()[i]), table.Values()[i]);
    }
  }
}

TEST(FluenceResponse, InterpolatesLogLogBetweenTableEnergies) {
  // Worked values: y = y0 (y1/y0)^t with t = ln(E/E0) / ln(E1/E0).
  struct Case {
    DoseQuantity quantity;
    double E, pSvCm2;
  };
  // For 0.662 MeV between 0.6 and 0.8: t = ln(0.662/0.6) / ln(0.8/0.6) = 0.3418, and 3.44
  // (4.38/3.44)^0.3418 = 3.736.
  const Case kCases[] = {
      {DoseQuantity::kAmbientDoseEquivalent, 0.662, 3.7361204352337976},  // 0.6 3.44, 0.8 4.38
      {DoseQuantity::kAmbientDoseEquivalent, 1.25, 6.07589467581339},     // 1 5.20, 1.5 6.90
      {DoseQuantity::kEffectiveDoseAp, 1.25, 5.340421143489579},          // 1.117 4.90, 1.33 5.60
      {DoseQuantity::kEffectiveDoseIso, 1.25, 3.9821681043605124},        // 1.117 3.60, 1.33 4.21
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << DoseQuantityName(c.quantity) << " E " << c.E);
    // The comparison is of a ratio with 1 because the responses are near 1e-12, where an absolute
    // tolerance of 1e-13 would let errors of several percent pass.
    EXPECT_NEAR(ResponseOf(c.quantity).At(c.E) / (c.pSvCm2 * 1e-12), 1.0, 1e-13);
  }
  // At the geometric midpoint of every segment: the geometric mean of its ends.
  const ConversionCoefficients h10 =
      ReadConversionCoefficients(ConversionFolder() + "/" + kIcrp74AmbientDoseFile, 1, 1);
  for (const ConversionCoefficients& table :
       {h10, Icrp116(kIcrp116ApColumn), Icrp116(kIcrp116IsoColumn)}) {
    const auto& E = table.Energies();
    const auto& y = table.Values();
    for (std::size_t i = 0; i + 1 < E.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "segment " << E[i] << " to " << E[i + 1]);
      // At sqrt(E0 E1) the exponent t is 1/2, so y0 (y1/y0)^t becomes sqrt(y0 y1). Between 1 and
      // 1.5 MeV, H*(10) is sqrt(5.20 x 6.90) = 5.99 at 1.225 MeV.
      EXPECT_NEAR(table.At(std::sqrt(E[i] * E[i + 1])) / std::sqrt(y[i] * y[i + 1]), 1.0, 1e-12);
    }
  }
}

TEST(FluenceResponse, ContinuesAmbientDoseAbove10MeVAlongIsotropicEffectiveDose) {
  const FluenceResponse h10 = ResponseOf(DoseQuantity::kAmbientDoseEquivalent);
  // This factor, about 1.2995, scales the isotropic curve so that it meets H*(10) at 10 MeV. At 20
  // MeV it gives 1.2995 x 33.8 = 43.9 pSv cm^2.
  const double ratio = 25.6 / 19.7;  // H*(10) over E_ISO at 10 MeV
  struct Case {
    double E, isoPSvCm2;
  };
  const Case kCases[] = {{15.0, 26.8}, {20.0, 33.8}, {50.0, 66.1}, {100, 97.5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "E " << c.E);
    EXPECT_NEAR(h10.At(c.E) / (ratio * c.isoPSvCm2 * 1e-12), 1.0, 1e-14);
  }
  // Continuous at 10 MeV, where ICRP 74 ends.
  EXPECT_NEAR(h10.At(std::nextafter(10.0, 11.0)) / h10.At(10.0), 1.0, 1e-12);
  // Still above the effective dose of every ICRP 116 geometry, up to 100 MeV.
  for (int column = 1; column <= kIcrp116Columns; ++column) {
    const ConversionCoefficients e = Icrp116(column);
    for (double E : e.Energies()) {
      // Both ends are included: at 10 MeV the tabulated H*(10) is compared, above it the scaled
      // continuation.
      if (E >= 10 && E <= 100) {
        SCOPED_TRACE(::testing::Message() << "column " << column << " E " << E);
        // Only the ICRP 116 side needs the factor 1e-12, since h10 is already in Sv cm^2.
        EXPECT_GT(h10.At(E), e.At(E) * 1e-12);
      }
    }
  }
}

TEST(FluenceResponse, ContinuesTheFirstSegmentBelowTheTables) {
  // 5 keV: 0.061 (0.5)^s, s = ln(0.83/0.061) / ln 1.5, the 10-15 keV slope.
  EXPECT_NEAR(ResponseOf(DoseQuantity::kAmbientDoseEquivalent).At(0.005) /
                  0.0007033546896693762e-12,
              1.0, 1e-12);
  // The log-log slope of the 10 to 15 keV segment, about 2.03. Halving the energy gives 0.0685 x
  // 0.5^2.03 = 0.0168 pSv cm^2; holding the first value constant would give 0.0685 and fail.
  const double slopeAp = std::log(0.156 / 0.0685) / std::log(1.5);
  EXPECT_NEAR(ResponseOf(DoseQuantity::kEffectiveDoseAp).At(0.005) /
                  (0.0685e-12 * std::pow(0.5, slopeAp)),
              1.0, 1e-12);
}

TEST(FluenceResponse, AirDoseIsTheTransportsEnergyAbsorptionResponse) {
  PhysicsTables tables;
  std::string error;
  ASSERT_TRUE(BuildPhysicsTables(transport_test::AirDataFolder(), 0.0012, tables, error)) << error;
  const FluenceResponse air = FluenceResponse::AirDose(tables.air);
  // The vectors are compared element by element without tolerance, so the air response must hand
  // back the transport's own factors, not recompute them.
  EXPECT_EQ(air.OnFineGrid(tables.air), tables.air.doseFactor);
  for (double E : {0.01, 0.0662, 0.662, 1.25, 3.0, 30.0}) {
    SCOPED_TRACE(::testing::Message() << "E " << E);
    // Equality also holds between nodes only if At uses the same Locate and linear interpolation
    // as the transport.
    EXPECT_EQ(air.At(E), tables.air.At(tables.air.doseFactor, tables.air.Locate(E)));
  }
  // NIST mu_en/rho of dry air at 1 MeV, 0.02789 cm^2/g (data/xs/air_muen.txt),
  // within the fine grid's linear interpolation (200 nodes per decade).
  EXPECT_NEAR(air.At(1.0) / (1.0 * 0.02789 * kMevPerGramToRad), 1.0, 2e-4);
  // H*(10) on the same fine grid: the function itself at each node.
  const FluenceResponse h10 = ResponseOf(DoseQuantity::kAmbientDoseEquivalent);
  const std::vector<double> grid = h10.OnFineGrid(tables.air);
  ASSERT_EQ(grid.size(), tables.air.doseFactor.size());
  // The first and last nodes catch errors at the ends of the grid. Node 200 lies one decade above
  // the first.
  for (std::size_t i : {std::size_t{0}, std::size_t{200}, std::size_t{437}, grid.size() - 1}) {
    // Nodes are evenly spaced in ln E. The energy has to be formed just as the grid forms it,
    // because a difference in the last bit could break the exact comparison below.
    const double E = std::exp(tables.air.lnEmin + static_cast<double>(i) * tables.air.dlnE);
    EXPECT_EQ(grid[i], h10.At(E));
  }
}

TEST(ConversionCoefficients, RefusesMissingAndMalformedTablesByName) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / "talmero-conversion-test";
  std::filesystem::create_directories(dir);
  struct Case {
    const char* name;
    const char* text;
    const char* expected;  // part of the message
  };
  const Case kCases[] = {
      {"short-row.txt", "# E AP ISO\n0.01 1 2\n0.02 3\n", "Line 3 of"},
      {"word.txt", "0.01 1 2\n0.02 3 x\n", "Line 2 of"},
      {"decreasing.txt", "0.02 1 2\n0.01 3 4\n", "increasing"},
      {"zero.txt", "0.01 1 2\n0.02 0 4\n", "positive"},
      {"one-row.txt", "0.01 1 2\n", "two or more"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / c.name).string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // reader opens the file.
    std::ofstream(path) << c.text;
    try {
      (void)ReadConversionCoefficients(path, 2, 1);
      // Reached only when nothing was thrown. It records a failure without throwing, so the
      // remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
  // The folder exists but holds just the malformed files above, so the message must name the table
  // that could not be read.
  try {
    (void)FluenceResponse::FromConversionTables(DoseQuantity::kAmbientDoseEquivalent, dir.string());
    ADD_FAILURE() << "accepted a folder without the tables";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(kIcrp74AmbientDoseFile), std::string::npos) << e.what();
  }
  // The checks above do not return early, so a failed one still leads to this cleanup.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace talmero::lbrf
