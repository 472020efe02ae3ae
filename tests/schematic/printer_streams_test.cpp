#include "schematic/printer_streams.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "bitmap_support.h"
#include "schematic/layouts.h"

namespace av::test {
namespace {

constexpr char ESC = 27;

// Sets byte (row, column) of a bitmap to `value` through its pixels.
void set_byte(PrintBitmap& b, int row, int column, std::uint8_t value) {
  for (int bit = 0; bit < 8; ++bit)
    if (value & (0x80 >> bit)) b.set_pixel(8 * column + bit, row);
}

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// A dot-matrix page rebuilt into a bitmap: print line i holds dots 8i..8i+7
// down the page, bit 7 the top pin; graphics column j runs across it. The
// page is the picture turned a quarter turn clockwise, so page column j is
// picture row 479 - j and the page's dot row is the picture's x.
struct EpsonPage {
  PrintBitmap bitmap;
  int lines = 0;
  bool form_feed = false;
  std::string error;
};

EpsonPage decode_epson(const std::string& s) {
  EpsonPage page;
  const std::string spacing8 = bytes({27, 65, 8, 27, 50, 27, 65, 8, 13, 10});
  const std::string spacing12 = bytes({27, 65, 12, 27, 50, 27, 65, 12, 13, 10});
  if (s.compare(0, spacing8.size(), spacing8) != 0) {
    page.error = "no 8/72-inch spacing at the start";
    return page;
  }
  std::size_t i = spacing8.size();
  while (i + 4 <= s.size() && s[i] == ESC && s[i + 1] == 'K') {
    const int n = static_cast<unsigned char>(s[i + 2]) + 256 * static_cast<unsigned char>(s[i + 3]);
    i += 4;
    if (n != 480 || i + n + 2 > s.size()) {
      page.error = "bad graphics count";
      return page;
    }
    for (int j = 0; j < n; ++j) {
      const unsigned char pins = s[i + j];
      for (int pin = 0; pin < 8; ++pin)
        if (pins & (0x80 >> pin)) page.bitmap.set_pixel(8 * page.lines + pin, 479 - j);
    }
    i += n;
    if (s.compare(i, 2, "\r\n") != 0) {
      page.error = "print line without CR LF";
      return page;
    }
    i += 2;
    ++page.lines;
  }
  if (s.compare(i, spacing12.size(), spacing12) != 0) {
    page.error = "no 12/72-inch spacing at the end";
    return page;
  }
  i += spacing12.size();
  if (i < s.size()) {
    if (s.substr(i) != "\f\r\n") {
      page.error = "unexpected bytes after the picture";
      return page;
    }
    page.form_feed = true;
  }
  return page;
}

// A raster page rebuilt from its commands: ESC, a parameter group ("*t",
// "*p", "*r", "*b"), a number and a command letter; "W" carries that many
// bytes of one raster row.
struct HpPage {
  PrintBitmap bitmap;
  std::vector<std::string> commands;  // everything but the row transfers
  int rows = 0;
  std::string tail;
  std::string error;
};

HpPage decode_hp(const std::string& s) {
  HpPage page;
  std::size_t i = 0;
  while (i < s.size() && s[i] == ESC) {
    std::size_t j = i + 3;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
    if (j >= s.size()) {
      page.error = "command cut short";
      return page;
    }
    const std::string group = s.substr(i + 1, 2);
    const std::string number = s.substr(i + 3, j - i - 3);
    const char letter = s[j];
    if (group == "*b" && letter == 'W') {
      const int n = std::stoi(number);
      if (n != 80 || j + 1 + n > s.size()) {
        page.error = "bad row length";
        return page;
      }
      for (int c = 0; c < n; ++c) {
        const unsigned char v = s[j + 1 + c];
        for (int bit = 0; bit < 8; ++bit)
          if (v & (0x80 >> bit)) page.bitmap.set_pixel(8 * c + bit, page.rows);
      }
      ++page.rows;
      i = j + 1 + n;
    } else {
      page.commands.push_back(group + number + letter);
      i = j + 1;
    }
  }
  page.tail = s.substr(i);
  return page;
}

PrintBitmap buck_picture() {
  SchematicRequest r;
  r.layout = SchematicRequest::Layout::Buck;
  r.chip_name = "VR6610T-ADJ";
  r.vinmin = 8, r.vinmax = 20, r.cin = 220e-6, r.r1 = 3010, r.r2 = 1000, r.l = 68e-6;
  r.cout = {330e-6}, r.vout = {5}, r.ilmax = {1.5};
  PrintBitmap b;
  draw_schematic(
      b, [](std::string_view) {}, r);
  return b;
}

// A bitmap whose bytes include the printer's control codes.
PrintBitmap control_code_picture() {
  PrintBitmap b;
  set_byte(b, 0, 0, 27);
  set_byte(b, 1, 0, 10);
  set_byte(b, 2, 5, 12);
  set_byte(b, 479, 79, 13);
  set_byte(b, 240, 40, 26);
  set_byte(b, 100, 3, 0xFF);
  return b;
}

std::string epson(const PrintBitmap& b, const std::function<bool()>& cancel = {}) {
  StringSink sink;
  EXPECT_TRUE(send_epson(sink, b, cancel));
  return sink.data;
}

std::string hp(const PrintBitmap& b) {
  StringSink sink;
  EXPECT_TRUE(send_hp(sink, b));
  return sink.data;
}

TEST(EpsonStream, RebuildsThePictureFromAFullPage) {
  for (const PrintBitmap& b : {buck_picture(), control_code_picture(), PrintBitmap()}) {
    const std::string s = epson(b);
    EXPECT_EQ(s.size(), 38903u);  // 10 + 80 * (4 + 480 + 2) + 13
    const EpsonPage page = decode_epson(s);
    EXPECT_EQ(page.error, "");
    EXPECT_EQ(page.lines, 80);
    EXPECT_TRUE(page.form_feed);
    EXPECT_TRUE(page.bitmap == b);
  }
}

TEST(EpsonStream, HeaderTrailerAndControlBytesInTheData) {
  const PrintBitmap b = control_code_picture();
  const std::string s = epson(b);
  EXPECT_EQ(s.substr(0, 14), bytes({27, 65, 8, 27, 50, 27, 65, 8, 13, 10, 27, 75, 224, 1}));
  EXPECT_EQ(s.substr(s.size() - 13), bytes({27, 65, 12, 27, 50, 27, 65, 12, 13, 10, 12, 13, 10}));
  // Byte (r, c) of the bitmap is data byte 479 - r of print line c.
  auto at = [&](int r, int c) { return static_cast<unsigned char>(s[10 + c * 486 + 4 + 479 - r]); };
  EXPECT_EQ(at(0, 0), 27);
  EXPECT_EQ(at(1, 0), 10);
  EXPECT_EQ(at(2, 5), 12);
  EXPECT_EQ(at(479, 79), 13);
  EXPECT_EQ(at(240, 40), 26);
  EXPECT_EQ(at(100, 3), 0xFF);
}

TEST(EpsonStream, TopLeftPixelIsTheTopPinOfTheLastColumnOfTheFirstLine) {
  PrintBitmap b;
  b.set_pixel(0, 0);
  const std::string s = epson(b);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool data = i >= 10 && i < 10 + 80 * 486 && (i - 10) % 486 >= 4 && (i - 10) % 486 < 484;
    if (i == 10 + 4 + 479) {
      EXPECT_EQ(static_cast<unsigned char>(s[i]), 0x80);
    } else if (data) {
      EXPECT_EQ(s[i], 0) << i;
    }
  }
}

TEST(EpsonStream, EscapeEndsTheJobAfterTheCurrentLine) {
  const PrintBitmap b = buck_picture();
  for (int stop_after : {1, 40, 80}) {
    int asked = 0;
    const std::string s = epson(b, [&] { return ++asked == stop_after; });
    EXPECT_EQ(asked, stop_after);
    EXPECT_EQ(s.size(), 10u + 486u * stop_after + 10u) << stop_after;
    const EpsonPage page = decode_epson(s);
    EXPECT_EQ(page.error, "");
    EXPECT_EQ(page.lines, stop_after);
    EXPECT_FALSE(page.form_feed);  // the spacing is restored, no form feed
    EXPECT_EQ(s.substr(s.size() - 10), bytes({27, 65, 12, 27, 50, 27, 65, 12, 13, 10}));
  }
  int asked = 0;
  epson(b, [&] { return ++asked, false; });
  EXPECT_EQ(asked, 80);  // after every print line
}

TEST(HpStream, RebuildsThePictureWithHeaderAndTrailer) {
  for (const PrintBitmap& b : {buck_picture(), control_code_picture(), PrintBitmap()}) {
    const std::string s = hp(b);
    EXPECT_EQ(s.size(), 31u + 480u * 86u + 7u);
    const HpPage page = decode_hp(s);
    EXPECT_EQ(page.error, "");
    EXPECT_EQ(page.commands,
              (std::vector<std::string>{"*t100R", "*p250X", "*p900Y", "*r1A", "*b0M", "*rB"}));
    EXPECT_EQ(page.rows, 480);
    EXPECT_EQ(page.tail, "\f\r\n");
    EXPECT_TRUE(page.bitmap == b);
  }
  const std::string s = hp(control_code_picture());
  EXPECT_EQ(s.substr(0, 31), "\x1b*t100R\x1b*p250X\x1b*p900Y\x1b*r1A\x1b*b0M");
  auto at = [&](int r, int c) { return static_cast<unsigned char>(s[31 + r * 86 + 6 + c]); };
  EXPECT_EQ(at(0, 0), 27);
  EXPECT_EQ(at(1, 0), 10);
  EXPECT_EQ(at(2, 5), 12);
  EXPECT_EQ(at(479, 79), 13);
  EXPECT_EQ(at(240, 40), 26);
}

// A sink that takes `room` bytes and then fails every write.
class FullSink : public TextSink {
 public:
  explicit FullSink(std::size_t room) : room_(room) {}
  bool write(std::string_view b) override {
    ++writes;
    if (taken + b.size() > room_) return false;
    taken += b.size();
    return true;
  }
  std::size_t taken = 0;
  int writes = 0;

 private:
  std::size_t room_;
};

TEST(PrinterStreams, AFailedWriteStopsTheJob) {
  const PrintBitmap b = buck_picture();
  FullSink epson_sink(2000), hp_sink(2000);
  EXPECT_FALSE(send_epson(epson_sink, b, {}));
  EXPECT_FALSE(send_hp(hp_sink, b));
  // Nothing more is tried after the first failure.
  EXPECT_EQ(epson_sink.writes, 6);        // header, four lines, the fifth fails
  EXPECT_EQ(hp_sink.writes, 1 + 22 + 1);  // 31 + 22 * 86 = 1923 bytes fit
  FullSink none(0);
  EXPECT_FALSE(send_epson(none, b, {}));
  EXPECT_EQ(none.writes, 1);
}

}  // namespace
}  // namespace av::test
