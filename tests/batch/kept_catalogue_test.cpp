// The catalogue kept for a batch run: its records read once must answer
// every look-up as the scan of the file's text does, and a file read once
// stays as it was read for the rest of the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "support/recorded_notices.h"
#include "support/scratch_dir.h"
#include "support/text_files.h"

namespace av::test {
namespace {

std::vector<std::filesystem::path> catalogue_files() {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path src(AV_SOURCE_DIR);
  for (const auto& dir : {src / "data", src / "tests/catalogue/fixtures"})
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
      if (e.is_regular_file() && e.path().extension() == ".cmp") files.push_back(e.path());
  return files;
}

// Limits drawn from the numbers the file holds, so that some queries meet a
// record exactly, some fall between records and some fit nothing.
TEST(ParsedCatalogue, AnswersEveryQueryAsTheScanOfTheText) {
  std::mt19937 random(14);
  const std::vector<double> scale = {0.5, 0.999, 1, 1.0005, 1.01, 2};
  int compared = 0;
  for (const auto& path : catalogue_files()) {
    const std::string text = slurp(path);
    std::vector<double> numbers;
    for (std::size_t i = 0; i < text.size();) {
      char* end = nullptr;
      const double x = std::strtod(text.c_str() + i, &end);
      const std::size_t used = static_cast<std::size_t>(end - (text.c_str() + i));
      if (used > 0 && std::isfinite(x)) numbers.push_back(x);
      i += used > 0 ? used : 1;
    }
    if (numbers.empty()) numbers.push_back(1);
    for (int n = 1; n <= 5; ++n) {
      const ParsedCatalogue parsed(text, n);
      for (int k = 0; k < 60; ++k) {
        CatalogueQuery q;
        q.n = n;
        for (int i = 0; i < n; ++i) {
          const double a = numbers[random() % numbers.size()] * scale[random() % scale.size()];
          const double b = numbers[random() % numbers.size()] * scale[random() % scale.size()];
          q.lower[i] = std::min(a, b);
          q.upper[i] = std::max(a, b);
          q.tests[i] = static_cast<int>(random() % 4);
        }
        std::vector<int> scanned_bad, parsed_bad;
        const CatalogueMatch want = search_buffer(text, q, &scanned_bad);
        const CatalogueMatch got = parsed.search(q, &parsed_bad);
        SCOPED_TRACE(path.string() + " n=" + std::to_string(n) + " query " + std::to_string(k));
        ASSERT_EQ(got.found, want.found);
        EXPECT_EQ(got.numbers, want.numbers);
        EXPECT_EQ(got.texts, want.texts);
        EXPECT_EQ(got.names, want.names);
        EXPECT_EQ(parsed_bad, scanned_bad);
        compared += want.found ? 1 : 0;
      }
    }
  }
  // The queries were not all misses.
  EXPECT_GT(compared, 100);
}

TEST(CatalogueFiles, EachFileIsReadOnceForTheRun) {
  ScratchDir dir;
  spit(dir.path / "ind.cmp", " 100E-6 2 Coilcraft\\MSS1278-104MLB\n");
  CatalogueFiles kept{DataPath({dir.path})};
  RecordedNotices notices;
  Catalogue first(kept, notices), second(kept, notices);
  auto part = first.find_inductor("L", 100e-6, 1, "Inductor value");
  ASSERT_EQ(part->text_properties.size(), 1u);
  EXPECT_EQ(part->text_properties[0].name, "MSS1278-104MLB");

  // Changed on the disk after its first look-up: the run goes on with what
  // it read.
  spit(dir.path / "ind.cmp", " 100E-6 2 Other\\CHANGED\n");
  part = second.find_inductor("L", 100e-6, 1, "Inductor value");
  ASSERT_EQ(part->text_properties.size(), 1u);
  EXPECT_EQ(part->text_properties[0].name, "MSS1278-104MLB");

  // A file that is not there is told at every look-up, as without keeping.
  first.find_schottky_diode("D1", 30, 2, "diode");
  second.find_schottky_diode("D1", 30, 2, "diode");
  EXPECT_EQ(notices.texts, (std::vector<std::string>{"Could not open file \"schottky.cmp",
                                                     "Could not open file \"schottky.cmp"}));
}

}  // namespace
}  // namespace av::test
