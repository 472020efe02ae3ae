#include "converters/power_supply.h"

#include <utility>

namespace av {

power_supply::power_supply(Console& con, Catalogue& catalogue) : con(con), catalogue(catalogue) {
  inputs = std::make_unique<ParamList>(2, 27, 5, con.rows - 2, con.colours[Role::InputList],
                                       kInputPrompt);
  Param* vinmin = inputs->add("Vinmin", std::make_unique<RealValue>(0, "V", appfunction::af_pos),
                              "Minimum input voltage for this supply");
  Param* vinmax = inputs->add("Vinmax", std::make_unique<RealValue>(0, "V", appfunction::af_pos),
                              "Maximum input voltage for this supply");
  Param* tamax_param =
      inputs->add("Tamax", std::make_unique<RealValue>(0, "C", appfunction::af_true),
                  "Maximum ambient temperature for operating environment");
  Param* tamin_param =
      inputs->add("Tamin", std::make_unique<RealValue>(0, "C", appfunction::af_true),
                  "Minimum ambient temperature for operating environment");
  // The cursor walks the common inputs in this order; the topology's own
  // inputs are added after Tamin and continue the chain.
  vinmin->down = vinmax;
  vinmax->down = tamax_param;
  tamax_param->down = tamin_param;
  tamin_param->up = tamax_param;
  tamax_param->up = vinmax;
  vinmax->up = vinmin;

  new_result_lists();
  regulator_part.reset();
  hv_option = 0;
}

void power_supply::new_result_lists() {
  const int bottom = con.rows - 2;
  components = std::make_unique<ComponentList>(54, 79, 5, bottom, con.colours[Role::ComponentList],
                                               kComponentPrompt);
  limits =
      std::make_unique<ParamList>(28, 53, 5, bottom, con.colours[Role::LimitList], kInputPrompt);
  misc = std::make_unique<ParamList>(28, 53, 5, bottom, con.colours[Role::LimitList], kInputPrompt);
}

void power_supply::design() {
  for (;;) {
    // Every pass starts from empty result columns; the inputs keep what the
    // engineer typed so a rejected design can be corrected.
    new_result_lists();
    show_list(con, *limits);
    show_list(con, *components);
    do {
      edit_inputs();
    } while (!check_inputs());
    // Each rejecting step has shown its own message.
    if (!design_magnetics()) continue;
    if (!check_switch()) continue;
    if (!check_operation()) continue;
    break;
  }
  choose_comp();
}

bool power_supply::common_input_checks() {
  bool ok = true;
  if (vinmin >= vinmax) {
    con.press_any_key("Vinmin must be < Vinmax");
    ok = false;
  }
  if (tamin > tamax) {
    con.press_any_key("Tamin must be <= Tamax");
    ok = false;
  }
  if (tamin < -55) {
    con.press_any_key("Tamin must be > -55C");
    ok = false;
  }
  if (tamax > 150) {
    con.press_any_key("Tamax must be < 150 C");
    ok = false;
  }
  // Notices only: below -40 C or above 125 C only the military chips are
  // rated, and below 0 C capacitor ESR rises.
  if ((tamin >= -55 && tamin < -40) || (tamax > 125 && tamax <= 150))
    con.press_any_key("Note that the military temp range part is required.");
  if (tamin >= -55 && tamin < 0) {
    con.text_box({"WARNING: At ambient temperatures below 0degC, the ESR of some",
                  "capacitor types may increase substantially, reducing the",
                  "stability of the regulator.  Please consult the capacitor",
                  "manufacturer's datasheet to ensure the Limit Values will be",
                  "met over the full temperature range.  More information is",
                  "available in the file README.DOC, section 4.4.1."});
    con.press_any_key("");
    show_lists();
  }
  return ok;
}

std::string power_supply::get_chip_name() const {
  std::string name;
  switch (chip) {
    case VR6605:
      name += "VR6605";
      break;
    case VR4410:
      name += "VR4410";
      break;
    case VR6610:
      name += "VR6610";
      break;
    case VR6630:
      name += "VR6630";
      break;
    case VR4430:
      name += "VR4430";
      break;
    case VR6650:
      name += "VR6650";
      break;
    default:
      con.press_any_key("Illegal chip type in function get_chip_name.");
  }
  switch (hv_option) {
    case 0:
      break;
    case 1:
      name += "HV";
      break;
    default:
      con.press_any_key("Illegal chip voltage option in function get_chip_name.");
  }
  switch (package) {
    case PackageK:
      name += "K";
      break;
    case PackageT:
      name += "T";
      break;
    case PackageN:
      name += "N";
      break;
    case PackageM:
      name += "M";
      break;
    default:
      con.press_any_key("Illegal package type in function get_chip_name.");
  }
  switch (suffix) {
    case Suffix5:
      name += "-5";
      break;
    case Suffix12:
      name += "-12";
      break;
    case Suffix15:
      name += "-15";
      break;
    case SuffixADJ:
      name += "-ADJ";
      break;
    default:
      con.press_any_key("Illegal suffix type in function get_chip_name.");
  }
  return name;
}

void power_supply::load_chip_name(const std::string& line) {
  // Chip number (6 characters), optional "HV", package letter, suffix.
  const std::string number = line.substr(0, 6);
  if (number == "VR4410")
    chip = VR4410;
  else if (number == "VR4430")
    chip = VR4430;
  else if (number == "VR6605")
    chip = VR6605;
  else if (number == "VR6610")
    chip = VR6610;
  else if (number == "VR6630")
    chip = VR6630;
  else if (number == "VR6650")
    chip = VR6650;
  else
    con.press_any_key("Illegal chip kind in load_chip_name.");

  std::string rest;
  if (line.size() >= 8 && line.compare(6, 2, "HV") == 0) {
    hv_option = 1;
    rest = line.substr(8);
  } else {
    hv_option = 0;
    if (line.size() > 6) rest = line.substr(6);
  }

  const char letter = rest.empty() ? '\0' : rest[0];
  switch (letter) {
    case 'K':
      package = PackageK;
      break;
    case 'T':
      package = PackageT;
      break;
    case 'N':
      package = PackageN;
      break;
    case 'M':
      package = PackageM;
      break;
    default:
      con.press_any_key("Illegal package type in load_chip_name.");
  }

  const std::string option = rest.size() > 1 ? rest.substr(1) : std::string();
  if (option == "-5")
    suffix = Suffix5;
  else if (option == "-12")
    suffix = Suffix12;
  else if (option == "-15")
    suffix = Suffix15;
  else if (option == "-ADJ")
    suffix = SuffixADJ;
  else
    con.press_any_key("Illegal suffix in load_chip_name.");
}

void power_supply::save_common(LineWriter& f) const {
  store_list(f, *inputs);
  store_list(f, *limits);
  store_list(f, *components);
  store_list(f, *misc);
  if (regulator_part) {
    regulator_part->write(f);
  } else {
    // Saved before components were ever selected: write the entry the chip
    // would have, so the file still reads back.
    new_regulator_part()->write(f);
  }
  f.line(get_chip_name());
}

void power_supply::load_common(LineReader& f) {
  load_values(f, *inputs);
  if (f.failed()) return;
  load_list(f, *limits);
  if (f.failed()) return;
  load_components(f, *components);
  if (f.failed()) return;
  load_list(f, *misc);
  if (f.failed()) return;
  regulator_part = load_component(f);
  if (f.failed()) return;
  std::string line;
  if (!f.expect(line)) return;
  load_chip_name(line);
}

void power_supply::show_name() const {
  con.screen.full_window();
  con.use(Role::DesignName);
  con.screen.goto_xy(69, con.rows);
  con.screen.write(" " + topology_name);
  con.screen.clear_eol();
}

void power_supply::show_header() const {
  con.screen.full_window();
  con.use(Role::Header);
  con.screen.clear_window();
  con.draw_box(1, 2, 80, con.rows - 1);
  con.screen.goto_xy(2, 3);
  con.screen.write("     Input Parameters            Limit Values            Component Values");
  show_name();
}

void power_supply::show_result_box(int left, int right, int label_width, const ResultLine& top,
                                   const ResultLine& bottom) const {
  con.use(Role::TextBox);
  con.draw_box(left, con.rows - 5, right, con.rows - 2);
  int row = con.rows - 4;
  for (const ResultLine* line : {&top, &bottom}) {
    con.screen.goto_xy(left + 1, row++);
    con.screen.write_field(line->label, label_width);
    con.write_eng(line->value);
    con.screen.write(line->unit);
  }
}

void power_supply::show_lists() const {
  show_list(con, *inputs);
  show_list(con, *limits);
  show_list(con, *components);
}

std::unique_ptr<ComponentParam> power_supply::new_regulator_part() const {
  auto part = std::make_unique<ComponentParam>(
      "U1", nullptr, "Regulated output voltage of the switching regulator");
  add_text_property(*part, get_chip_name(), "Veltrona Semiconductor");
  return part;
}

void power_supply::make_regulator_part() { regulator_part = new_regulator_part(); }

}  // namespace av
