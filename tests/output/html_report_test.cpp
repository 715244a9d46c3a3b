// The pieces of the HTML run report: the SHA-256 of the data files against
// the FIPS 180-4 examples, UTF-8 repair and HTML escaping of user text, the
// accuracy rows chosen for a case's energies, and the page of two computed
// cases.
#include "output/html_report.h"

#include <gtest/gtest.h>

#include <string>

#include "output/accuracy_table.h"
#include "output/sha256.h"
#include "output/utf8_text.h"
#include "tests/output/sample_cases.h"

namespace talmero::testing {
namespace {

// FIPS 180-4 examples (NIST CSRC "SHA256.pdf", "SHA2_Additional.pdf"); the
// lengths cross the one- and two-block tails (55, 56, 64 bytes).
TEST(Sha256, DigestsOfTheStandardsExamples) {
  struct Case {
    std::string message;
    const char* digest;
  };
  // SHA-256 appends one marker byte and an eight-byte length. 55 bytes plus these 9 fill one
  // 64-byte block exactly, 56 bytes spill into a second, and 64 bytes leave the padding a block of
  // its own.
  const Case kCases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : kCases) {
    // Traces the length, since the message itself can be a million characters.
    SCOPED_TRACE(c.message.size());
    EXPECT_EQ(Sha256Hex(c.message), c.digest);
  }
}

// The count of replacements matters: one per offending byte, not one per broken sequence. The
// cut-off pair E2 80 therefore gives two.
TEST(Utf8Text, EveryByteOutsideAWellFormedSequenceBecomesTheReplacementCharacter) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    // An empty valid means that the text must come back unchanged, so this table cannot express an
    // expected empty result.
    std::string text, valid;
  };
  const Case kCases[] = {
      {"Co-60 \xC3\xA0 5 m \xE2\x80\x94 H*(10) \xF0\x9F\x98\x80", ""},  // kept as it is
      {"Caf\xE9", "Caf" + fffd},                                        // Latin-1
      {"\xC0\x80", fffd + fffd},                                        // overlong NUL
      {"\xED\xA0\x80", fffd + fffd + fffd},                             // a surrogate
      {"\xF5\x80\x80\x80", fffd + fffd + fffd + fffd},                  // above U+10FFFF
      {"end \xE2\x80", "end " + fffd + fffd},                           // cut short
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ValidUtf8(c.text), c.valid.empty() ? c.text : c.valid);
  }
  // Escaping includes the UTF-8 repair: the stray FF byte after the markup comes out as the
  // replacement character.
  EXPECT_EQ(HtmlEscaped("<b>\"R&D\" 'x'</b>\xFF"),
            "&lt;b&gt;&quot;R&amp;D&quot; &#39;x&#39;&lt;/b&gt;" + fffd);
}

// Each row is twelve numbers and a closing word: the energy, the distance to_m, five pairs of rms
// and largest, then grid or offgrid. The 1.25 row stands last, out of energy order, so the rows
// chosen below must be put in order by energy and not by their place in the text.
constexpr const char* kAccuracyText = "# Accuracy, for the test\n"
                                      "# E_MeV to_m ...\n"
                                      "  0.2000 1352.0 10.8 16.9 11.7 18.2 11.2 17.0 11.0 16.5 "
                                      "38.0 52.7 grid\n"
                                      "  1.0000 2622.0  9.1 13.8 10.6 17.6  9.3 14.8  8.9 13.4 "
                                      "30.6 42.6 grid\n"
                                      "  2.0000 3000.0  6.2  9.5  7.3 12.4  6.5  9.9  7.7 24.5 "
                                      "22.7 32.5 grid\n"
                                      "  1.2500 2941.6 59.6 296.5 28.5 119.9 18.9 46.9 16.8 "
                                      "28.7 23.8 36.0 offgrid\n";

TEST(AccuracyTable, TheRowsAtOrAroundEachEnergyOfTheCase) {
  const std::optional<AccuracyTable> table = ParseAccuracyTable(kAccuracyText);
  ASSERT_TRUE(table);
  // The header is the comment lines without their "# ", each keeping its newline.
  EXPECT_EQ(table->header, "Accuracy, for the test\nE_MeV to_m ...\n");
  struct Case {
    std::vector<double> energies;
    std::vector<double> rows;  // energies of the rows chosen, in order
    std::vector<bool> onGrid;
  };
  // For 1.17 the grid neighbours are 1.0 and 2.0, and the off-grid 1.25 is added because it lies
  // between them, though it is not the energy asked for. 0.5 and 0.7 share the neighbours 0.2 and
  // 1.0, which are listed once.
  const Case kCases[] = {
      {{1.25}, {1.0, 1.25, 2.0}, {true, false, true}},  // off the grid: both sides and its row
      {{1.17}, {1.0, 1.25, 2.0}, {true, false, true}},  // and the off-grid row between them
      {{2.0}, {2.0}, {true}},                           // on the grid
      {{0.5, 0.7}, {0.2, 1.0}, {true, true}},           // one pair for both
      {{0.05, 10}, {0.2, 2.0}, {true, true}},           // outside: the nearest row
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.energies.front());
    const std::vector<AccuracyRow> rows = RowsForEnergies(*table, c.energies);
    // Stops the test on a wrong count, since the loop indexes the expected lists by the position
    // of the rows returned.
    ASSERT_EQ(rows.size(), c.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].energy, c.rows[i]);
      EXPECT_EQ(rows[i].onGrid, c.onGrid[i]);
    }
  }
  // Index 1 is the off-grid row, between 1.0 and 2.0. The two values checked come from the first
  // and the last pair of its columns, so a shift in the column order shows up here.
  const AccuracyRow offGrid = RowsForEnergies(*table, {1.25})[1];
  EXPECT_EQ(offGrid.point.largest, 296.5);
  EXPECT_EQ(offGrid.near.rms, 23.8);
}

// The three texts fail in different ways: too few numbers, a word left over after grid, and an
// unknown closing word after the right count of numbers. One such line makes the parser return no
// table at all.
TEST(AccuracyTable, AMalformedLineIsNoTable) {
  for (const char* text : {"0.2 1352 10.8 16.9 grid\n", "0.2 1352 1 2 3 4 5 6 7 8 9 10 grid x\n",
                           "0.2 1352 1 2 3 4 5 6 7 8 9 10 ongrid\n"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseAccuracyTable(text));
  }
}

TEST(HtmlReport, ThePageHoldsEveryCaseWithItsUnitsAndEscapesTheUsersText) {
  std::vector<CaseResult> cases = SampleCases();
  // The title combines markup, quotes, an ampersand and a Latin-1 byte, so escaping and UTF-8
  // repair are both needed on the same text.
  cases[1].input.title = PaddedTitle("<script>alert('x')</script> & \xE9");
  for (CaseResult& c : cases) {
    c.settings.activity = 1e9;
    // 1e9 decays per second times 3600 s. The two fields are set separately here and must be kept
    // consistent by hand.
    c.settings.photonsPerHour = 3.6e12;
    c.settings.quantity = DoseQuantity::kAmbientDoseEquivalent;
    c.settings.rateUnit = DoseRateUnit::kMicrosievertPerHour;
  }
  HtmlRunRecord run;
  run.program = "TALMERO 2.3";
  run.date = "2026-12-25T12:00:00Z";
  run.command = "talmero --input 'a b.inp' --html r.html";
  run.responseModel = "three-parameter LBRF";
  // The size 3 and the digest both describe the bytes "abc"; the digest is looked for in the page
  // below.
  run.dataFiles.push_back({"coefficient file", "/data/LOWGAM.DAT", 3, Sha256Hex("abc")});
  run.accuracy = ParseAccuracyTable(kAccuracyText);
  run.plotSvg = "<?xml version=\"1.0\"?>\n<svg width=\"10\"><rect/></svg>\n";
  const std::string page = HtmlReport(run, cases);

  // Searching backwards from position 0 can match only at the very start of the page.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_EQ(page.find("<script>alert"), std::string::npos);
  // The heading's number and the escaped title are matched as one string, which ties the title to
  // the second case.
  EXPECT_NE(page.find("Case 2: &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; \xEF\xBF\xBD"),
            std::string::npos);
  EXPECT_NE(page.find("talmero --input &#39;a b.inp&#39; --html r.html"), std::string::npos);
  EXPECT_NE(page.find(Sha256Hex("abc")), std::string::npos);
  // The plot inline without its XML declaration.
  EXPECT_NE(page.find("<figure>\n<svg width=\"10\"><rect/></svg>"), std::string::npos);
  // An XML declaration may stand only at the start of a document, so the one in plotSvg must not
  // reach the middle of the page.
  EXPECT_EQ(page.find("<?xml"), std::string::npos);
  // Per what and in which unit, in the source and the tables.
  for (const char* text :
       {"1e+09 Bq", "Decays per hour", "photons per decay (the doses are per decay)",
        "h10 (Sv per decay)", "Rate of ambient dose equivalent H*(10) (uSv/h)", "g/cm^3",
        "Hs, source elevation below the silo top", "10 g/cm^2", "id=\"dose-table-1\"",
        "id=\"dose-table-2\"", "detector sees the source", "1.25", "296.5"}) {
    // In the accuracy text 296.5 occurs only in the off-grid 1.25 row, so it stands for that row
    // having been chosen and printed. A missing text is reported without ending the loop.
    EXPECT_NE(page.find(text), std::string::npos) << text;
  }
  // The two closing tags with their newlines are 16 bytes, so nothing may follow them.
  EXPECT_EQ(page.substr(page.size() - 16), "</body>\n</html>\n");
}

}  // namespace
}  // namespace talmero::testing
