#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace av::test {
namespace {

std::string read_data_file(const char* name) {
  std::ifstream in(std::filesystem::path(AV_SOURCE_DIR) / "data" / name, std::ios::binary);
  EXPECT_TRUE(in.is_open()) << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The manual is paged by the document viewer on an 80-column screen: plain
// printable text whose lines fit without running into the next row.
TEST(ShippedDocuments, ManualIsPlainTextThatFitsTheViewer) {
  const std::string text = read_data_file("readme.doc");
  ASSERT_GT(text.size(), 10000u);
  std::size_t line_start = 0;
  int line = 1;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      std::size_t end = i;
      if (end > line_start && text[end - 1] == '\r') --end;
      EXPECT_LE(end - line_start, 79u) << "line " << line;
      line_start = i + 1;
      ++line;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c != '\r') {
      EXPECT_TRUE(c >= 32 && c < 127) << "line " << line << " holds code " << int(c);
    }
  }
}

// The low-temperature warning of the input checks sends the engineer to
// section 4.4.1 of this file.
TEST(ShippedDocuments, ManualHasTheSectionOnCapacitorEsrAtLowTemperatures) {
  const std::string text = read_data_file("readme.doc");
  const std::size_t heading = text.find("\n4.4.1  ");
  ASSERT_NE(heading, std::string::npos);
  const std::string title = text.substr(heading + 1, text.find('\n', heading + 1) - heading - 1);
  EXPECT_NE(title.find("ESR"), std::string::npos) << title;
  EXPECT_NE(title.find("low temperatures"), std::string::npos) << title;
  // It comes after 4.4 and before 4.5.
  EXPECT_LT(text.find("\n4.4  "), heading);
  EXPECT_GT(text.find("\n4.5  "), heading);
}

TEST(ShippedDocuments, MarkerFileSaysWhatItIs) {
  const std::string text = read_data_file("highvolt.doc");
  EXPECT_NE(text.find("<Ctrl>-H"), std::string::npos);
  EXPECT_NE(text.find("high-voltage"), std::string::npos);
}

}  // namespace
}  // namespace av::test
