#include "batch/outputs.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "console/printer.h"
#include "files/design_file.h"
#include "pictures/picture_file.h"
#include "pictures/picture_module.h"
#include "schematic/drawing.h"
#include "schematic/layouts.h"
#include "schematic/print_bitmap.h"
#include "schematic/printer_streams.h"

namespace av::batch {

namespace {

void draw(const power_supply& design, Notices& notices, Drawing& drawing, PrintBitmap& bitmap) {
  draw_schematic(
      drawing, [&notices](std::string_view text) { notices.press_any_key(text); },
      design.schematic_request());
  bitmap.clear();
  drawing.replay(bitmap);
}

}  // namespace

bool save_design_files(power_supply& design, const std::string& name, std::string& design_file,
                       std::string& part_list_file, std::string& error) {
  int number = 0;
  if (!write_design(design, name, number)) {
    error = "cannot write " + name + ".SAV: " + std::strerror(number);
    return false;
  }
  design_file = name + ".SAV";
  std::filesystem::path list;
  if (!write_part_list(design, name, list, number)) {
    error = "cannot write " + name + ".LST: " + std::strerror(number);
    return false;
  }
  part_list_file = list.filename().string();
  return true;
}

bool write_schematic(const power_supply& design, const std::string& path, Notices& notices,
                     std::string& error) {
  Drawing drawing;
  PrintBitmap bitmap;
  draw(design, notices, drawing, bitmap);
  PictureModules modules(picture_module_places(AV_PICTURE_LIBDIR));
  return write_picture_file(path, drawing, bitmap, modules, error);
}

bool print_design(power_supply& design, const std::string& target, char schematic, bool part_list,
                  std::string& error) {
  PrinterChannel printer(target);
  // As at "Print circuit ...?" and "Print part list?": every job starts with
  // an empty line.
  auto job = [&](const std::function<bool()>& body) {
    if (!printer.begin_job() || !printer.line() || !printer.flush()) {
      if (printer.in_job()) printer.end_job();
      error = "Unable to access printer.";
      return false;
    }
    const bool sent = body();
    if (!printer.end_job() || !sent) {
      error = "Unable to access printer.";
      return false;
    }
    return true;
  };
  if (schematic) {
    Drawing drawing;
    PrintBitmap bitmap;
    struct Quiet : Notices {
      void press_any_key(std::string_view) override {}
    } quiet;
    draw(design, quiet, drawing, bitmap);
    const bool ok = job([&] {
      bool sent = schematic == 'E' ? send_epson(printer, bitmap, [] { return false; })
                                   : send_hp(printer, bitmap);
      return sent && printer.flush();
    });
    if (!ok) return false;
  }
  if (part_list) {
    return job([&] {
      design.print_part_list(printer);
      return true;
    });
  }
  return true;
}

}  // namespace av::batch
