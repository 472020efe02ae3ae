#include "batch/command_line.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "files/file_names.h"

namespace av::batch {

namespace {

// Where an option's value goes.
enum class Field {
  Vinmin,
  Vinmax,
  Tamin,
  Tamax,
  Vout,
  Iout,
  IoutMin,
  Vripple,
  Inductor,
  Lp,
  N1,
  Leakage,
  Set,
  Thermal
};

// One numeric value of the command line: the option it came with, which
// occurrence of that option it is, and its values (one, or more in a sweep).
struct Slot {
  Field field;
  std::string option;
  int occurrence = 0;
  std::size_t set_index = 0;  // for --set: which edit
  std::vector<std::string> values;
};

// More points than this are a mistake on the command line, not a sweep.
constexpr double kMaxPoints = 1e8;

std::string in_quotes(std::string_view s) { return "'" + std::string(s) + "'"; }

std::string format_number(double x) {
  // Twelve significant digits: a range's steps added up come out as the
  // numbers a person would type (0.3, not 0.30000000000000004).
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.12g", x);
  return buf;
}

std::optional<Topology> topology_named(std::string_view s) {
  if (const TopologyEntry* e = topology_by_option(s)) return e->topology;
  return std::nullopt;
}

// The options that make a choice of the design rather than state its
// requirement.
bool is_design_choice(const std::string& arg) {
  for (const char* choice : {"--topology", "--diode", "--inductor", "--transformer", "--leakage",
                             "--high-voltage", "--set", "--thermal", "--copper-weight", "--recall"})
    if (arg == choice) return true;
  return false;
}

class Parser {
 public:
  // An exploration takes the requirement alone: the choices are what it
  // varies.
  explicit Parser(bool sweep, bool explore = false) : sweep_(sweep), explore_(explore) {}

  // Reads every option; `extra` takes the options of one command only and
  // returns 1 when it took one, 0 when it does not know it, -1 on an error.
  bool run(const std::vector<std::string>& args,
           const std::function<int(const std::string&, const std::function<bool(std::string&)>&,
                                   const std::function<bool()>&)>& extra);
  // Builds the request and the swept inputs from what was read.
  bool finish(DesignRequest& r, std::vector<Axis>* axes);

  bool fail(const std::string& option, const std::string& why) {
    error = option + ": " + why;
    return false;
  }

  std::string error;
  bool help = false;

 private:
  // The values of one number option: a number, or in a sweep a list A,B,C
  // or (where `range` allows) a range START:STOP:STEP.
  bool values_of(const std::string& option, const std::string& text, bool range,
                 std::vector<std::string>& out);
  bool add_slot(Field f, const std::string& option, const std::string& text, bool range,
                std::size_t set_index = 0);
  bool pair_option(const std::string& option, const std::string& text, Field lo, Field hi);
  int count(Field f) const {
    int n = 0;
    for (const Slot& s : slots_)
      if (s.field == f) ++n;
    return n;
  }

  bool sweep_, explore_;
  DesignRequest r_;
  std::vector<Slot> slots_;
  std::vector<char> diodes_;
  bool inductor_given_ = false, transformer_given_ = false;
  int vout_count_ = 0;
  char copper_weight_ = 0;
};

constexpr double kSmallestNumber = 1e-15, kLargestNumber = 1e15;

bool Parser::values_of(const std::string& option, const std::string& text, bool range,
                       std::vector<std::string>& out) {
  auto number = [&](const std::string& t) {
    if (!is_number_text(t))
      return fail(option, in_quotes(t) +
                              " is not a number (digits with an optional engineering prefix, "
                              "e.g. 4.7u, 10k, 2.2m)");
    // Beyond what a part or a supply can be, a number only carries the
    // design past every number (an inductance of infinity henries).
    const double x = std::fabs(number_value(t));
    if (x != 0 && !(x >= kSmallestNumber && x <= kLargestNumber))
      return fail(option, in_quotes(t) + " is out of range (0, or 1e-15 to 1e15 in size)");
    return true;
  };
  out.clear();
  if (text.empty()) return fail(option, "needs a value");
  const bool list = text.find(',') != std::string::npos;
  const bool is_range = text.find(':') != std::string::npos;
  if (!sweep_ && (list || is_range))
    return fail(option, "takes one number here; lists and ranges go with 'ampervale sweep'");
  if (list) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t comma = text.find(',', start);
      std::string item = text.substr(start, comma - start);
      if (!number(item)) return false;
      out.push_back(item);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    return true;
  }
  if (is_range) {
    if (!range) return fail(option, "a range START:STOP:STEP cannot be given here; give a list");
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
      const std::size_t colon = text.find(':', start);
      parts.push_back(text.substr(start, colon - start));
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
    if (parts.size() != 3)
      return fail(option, "a range is START:STOP:STEP, not " + in_quotes(text));
    for (const std::string& p : parts)
      if (!number(p)) return false;
    const double a = number_value(parts[0]), b = number_value(parts[1]),
                 step = number_value(parts[2]);
    if (!(step > 0)) return fail(option, "the step of a range must be above 0");
    if (b < a)
      return fail(option, "a range runs up: STOP " + parts[1] + " is below START " + parts[0]);
    const double n = std::floor((b - a) / step * (1 + 1e-12) + 1e-9) + 1;
    if (n > kMaxPoints) return fail(option, "the range has too many values");
    for (long i = 0; i < static_cast<long>(n); ++i)
      out.push_back(format_number(a + static_cast<double>(i) * step));
    return true;
  }
  if (!number(text)) return false;
  out.push_back(text);
  return true;
}

bool Parser::add_slot(Field f, const std::string& option, const std::string& text, bool range,
                      std::size_t set_index) {
  Slot s;
  s.field = f;
  s.option = option;
  s.occurrence = count(f);
  s.set_index = set_index;
  if (!values_of(option, text, range, s.values)) return false;
  slots_.push_back(std::move(s));
  return true;
}

bool Parser::pair_option(const std::string& option, const std::string& text, Field lo, Field hi) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos)
    return fail(option, "takes MIN:MAX, not " + in_quotes(text) +
                            (sweep_ ? " (sweep one end over a range with --" +
                                          std::string(lo == Field::Vinmin ? "vinmin/--vinmax"
                                                                          : "tamin/--tamax") +
                                          ")"
                                    : ""));
  if (count(lo) > 0 || count(hi) > 0) return fail(option, "is given twice");
  if (!add_slot(lo, option, text.substr(0, colon), false)) return false;
  if (!add_slot(hi, option, text.substr(colon + 1), false)) return false;
  const Slot& a = slots_[slots_.size() - 2];
  const Slot& b = slots_.back();
  if (a.values.size() == 1 && b.values.size() == 1 &&
      number_value(a.values[0]) > number_value(b.values[0]))
    return fail(option, "the minimum " + a.values[0] + " is above the maximum " + b.values[0]);
  return true;
}

bool Parser::run(
    const std::vector<std::string>& args,
    const std::function<int(const std::string&, const std::function<bool(std::string&)>&,
                            const std::function<bool()>&)>& extra) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool has_value = false;
    if (arg.rfind("--", 0) == 0) {
      if (auto eq = arg.find('='); eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        has_value = true;
      }
    } else {
      return fail(in_quotes(arg), "is not an option (options start with --)");
    }
    auto take = [&](std::string& out) {
      if (has_value) {
        out = value;
        return true;
      }
      if (i + 1 >= args.size()) return fail(arg, "needs a value");
      out = args[++i];
      return true;
    };
    auto no_value = [&] { return has_value ? fail(arg, "takes no value") : true; };
    std::string v;
    if (explore_ && is_design_choice(arg))
      return fail(arg,
                  "is a choice that 'ampervale explore' makes for every candidate; give the "
                  "requirement only");
    if (arg == "--help") {
      if (!no_value()) return false;
      help = true;
    } else if (arg == "--topology") {
      if (!take(v)) return false;
      if (r_.topology) return fail(arg, "is given twice");
      r_.topology = topology_named(v);
      if (!r_.topology)
        return fail(arg, "takes buck, boost, buckboost or flyback, not " + in_quotes(v));
    } else if (arg == "--vin") {
      if (!take(v) || !pair_option(arg, v, Field::Vinmin, Field::Vinmax)) return false;
    } else if (arg == "--ta") {
      if (!take(v) || !pair_option(arg, v, Field::Tamin, Field::Tamax)) return false;
    } else if (arg == "--vinmin" || arg == "--vinmax" || arg == "--tamin" || arg == "--tamax") {
      const Field f = arg == "--vinmin"   ? Field::Vinmin
                      : arg == "--vinmax" ? Field::Vinmax
                      : arg == "--tamin"  ? Field::Tamin
                                          : Field::Tamax;
      if (count(f) > 0) return fail(arg, "is given twice (or with --vin/--ta)");
      if (!take(v) || !add_slot(f, arg, v, true)) return false;
    } else if (arg == "--vout") {
      if (!take(v) || !add_slot(Field::Vout, arg, v, true)) return false;
      ++vout_count_;
    } else if (arg == "--iout") {
      if (!take(v) || !add_slot(Field::Iout, arg, v, true)) return false;
    } else if (arg == "--iout-min") {
      if (!take(v) || !add_slot(Field::IoutMin, arg, v, true)) return false;
    } else if (arg == "--vripple") {
      if (!take(v) || !add_slot(Field::Vripple, arg, v, true)) return false;
    } else if (arg == "--diode") {
      if (!take(v)) return false;
      if (v == "schottky" || v == "S" || v == "s")
        diodes_.push_back('S');
      else if (v == "fast" || v == "F" || v == "f")
        diodes_.push_back('F');
      else
        return fail(arg, "takes schottky or fast, not " + in_quotes(v));
    } else if (arg == "--inductor") {
      if (!take(v)) return false;
      if (inductor_given_) return fail(arg, "is given twice");
      inductor_given_ = true;
      if (v == "standard") {
        r_.inductor = InductorChoice::Standard;
      } else if (v.rfind("L=", 0) == 0 || v.rfind("I=", 0) == 0) {
        r_.inductor = v[0] == 'L' ? InductorChoice::Inductance : InductorChoice::Ripple;
        if (!add_slot(Field::Inductor, arg, v.substr(2), true)) return false;
      } else {
        return fail(arg, "takes standard, L=HENRIES or I=AMPERES, not " + in_quotes(v));
      }
    } else if (arg == "--transformer") {
      if (!take(v)) return false;
      if (transformer_given_) return fail(arg, "is given twice");
      transformer_given_ = true;
      if (v == "standard") {
        r_.transformer = TransformerChoice::Standard;
      } else if (v == "continuous") {
        r_.transformer = TransformerChoice::Continuous;
      } else if (v == "discontinuous") {
        r_.transformer = TransformerChoice::Discontinuous;
      } else if (v.rfind("Lp=", 0) == 0 && v.find(",N1=") != std::string::npos) {
        r_.transformer = TransformerChoice::Own;
        const std::size_t comma = v.find(",N1=");
        if (!add_slot(Field::Lp, arg, v.substr(3, comma - 3), false) ||
            !add_slot(Field::N1, arg, v.substr(comma + 4), false))
          return false;
      } else {
        return fail(arg, "takes standard, continuous, discontinuous or Lp=HENRIES,N1=RATIO, not " +
                             in_quotes(v));
      }
    } else if (arg == "--leakage") {
      if (count(Field::Leakage) > 0) return fail(arg, "is given twice");
      if (!take(v) || !add_slot(Field::Leakage, arg, v, true)) return false;
    } else if (arg == "--high-voltage") {
      if (!no_value()) return false;
      r_.high_voltage = true;
    } else if (arg == "--allow-no-catalogues") {
      if (!no_value()) return false;
      r_.allow_no_catalogues = true;
    } else if (arg == "--set") {
      if (!take(v)) return false;
      const std::size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0)
        return fail(arg, "takes NAME=VALUE (a part, or PART.PROPERTY), not " + in_quotes(v));
      // A sweep's one value or list for each part: a second would silently
      // take the first one's place in every row.
      if (sweep_)
        for (const auto& [item, given] : r_.sets)
          if (item == v.substr(0, eq)) return fail(arg + " " + item, "is given twice");
      r_.sets.emplace_back(v.substr(0, eq), "");
      if (!add_slot(Field::Set, arg + " " + v.substr(0, eq), v.substr(eq + 1), true,
                    r_.sets.size() - 1))
        return false;
    } else if (arg == "--thermal") {
      if (!take(v)) return false;
      if (r_.thermal) return fail(arg, "is given twice");
      ThermalRequest t;
      const std::size_t colon = v.find(':');
      const std::string package = v.substr(0, colon);
      if (package.size() != 1 ||
          std::string_view("NMTKnmtk").find(package[0]) == std::string_view::npos)
        return fail(arg, "takes a package N, M, T or K, then optionally :SINK or :AREA, not " +
                             in_quotes(v));
      t.package = static_cast<char>(package[0] & ~0x20);
      r_.thermal = t;
      if (colon != std::string::npos && !add_slot(Field::Thermal, arg, v.substr(colon + 1), true))
        return false;
    } else if (arg == "--copper-weight") {
      if (!take(v)) return false;
      if (v != "1" && v != "2" && v != "3")
        return fail(arg, "takes 1 (1/2 oz), 2 (1 oz) or 3 (2 oz), not " + in_quotes(v));
      copper_weight_ = v[0];
    } else if (arg == "--recall") {
      if (!take(v)) return false;
      if (v.empty()) return fail(arg, "needs a design name");
      r_.recall = v;
    } else {
      const int taken = extra ? extra(arg, take, no_value) : 0;
      if (taken < 0) return false;
      if (taken == 0) return fail(in_quotes(arg), "is not an option of this command");
    }
  }
  return true;
}

// What an axis is called in the CSV and on the map, and its unit.
void name_axis(const Slot& s, Topology t, int outputs, InductorChoice inductor, char package,
               Axis& a) {
  const std::string n = outputs > 1 ? std::to_string(s.occurrence + 1) : "";
  switch (s.field) {
    case Field::Vinmin:
      a.name = "vinmin", a.unit = "V";
      break;
    case Field::Vinmax:
      a.name = "vinmax", a.unit = "V";
      break;
    case Field::Tamin:
      a.name = "tamin", a.unit = "C";
      break;
    case Field::Tamax:
      a.name = "tamax", a.unit = "C";
      break;
    case Field::Vout:
      a.name = "vout" + n, a.unit = "V";
      break;
    case Field::Iout:
      a.name = "iout" + n, a.unit = "A";
      break;
    case Field::IoutMin:
      a.name = "iout_min" + n, a.unit = "A";
      break;
    case Field::Vripple:
      a.name = "vripple" + n, a.unit = "V";
      break;
    case Field::Inductor:
      a.name = inductor == InductorChoice::Ripple ? "ripple" : "inductance";
      a.unit = inductor == InductorChoice::Ripple ? "A" : "H";
      break;
    case Field::Lp:
      a.name = "lp", a.unit = "H";
      break;
    case Field::N1:
      a.name = "n1", a.unit = "";
      break;
    case Field::Leakage:
      a.name = "leakage", a.unit = "";
      break;
    case Field::Set:
      a.name = "set:" + s.option.substr(s.option.find(' ') + 1), a.unit = "";
      break;
    case Field::Thermal:
      a.name = package == 'N' || package == 'M' ? "copper_area" : "heat_sink";
      a.unit = package == 'N' || package == 'M' ? "sq in" : "C/W";
      break;
  }
  (void)t;
}

bool Parser::finish(DesignRequest& r, std::vector<Axis>* axes) {
  if (help) return true;
  const bool recall = !r_.recall.empty();
  const int outputs = vout_count_;
  if (recall && r_.topology) return fail("--topology", "a recalled design keeps its own topology");
  if (!recall) {
    if (!r_.topology && !explore_)
      return fail("--topology", "is missing (buck, boost, buckboost or flyback)");
    if (count(Field::Vinmin) == 0 || count(Field::Vinmax) == 0)
      return fail("--vin", "is missing (the input voltage range MIN:MAX in volts)");
    if (count(Field::Tamin) == 0 || count(Field::Tamax) == 0)
      return fail("--ta", "is missing (the ambient temperature range MIN:MAX in degrees C)");
    if (outputs == 0) return fail("--vout", "is missing (the output voltage)");
    if (count(Field::Iout) == 0) return fail("--iout", "is missing (the maximum load current)");
  }
  const Topology t = r_.topology.value_or(Topology::Buck);
  const TopologyEntry& entry = topology_entry(t);
  const bool transformer = r_.topology && entry.transformer;
  if (r_.topology && entry.max_outputs == 1 && outputs > 1)
    return fail("--vout", "is given " + std::to_string(outputs) +
                              " times; only the flyback has more than one output");
  if (outputs > 3) return fail("--vout", "the flyback has at most three outputs");
  if (!recall && count(Field::Iout) != outputs)
    return fail("--iout", "give one for each --vout (" + std::to_string(outputs) + ")");
  if (recall && count(Field::Iout) > 3) return fail("--iout", "is given more than three times");
  const int diode_count = static_cast<int>(diodes_.size());
  auto per_output = [&](int given, const char* option) {
    if (given <= 1 || given == outputs || (recall && given <= 3)) return true;
    return fail(option, "give it once for every output or once for all (" +
                            std::to_string(outputs) + " outputs)");
  };
  if (!per_output(count(Field::IoutMin), "--iout-min") ||
      !per_output(count(Field::Vripple), "--vripple") || !per_output(diode_count, "--diode"))
    return false;
  if (r_.topology) {
    const std::string the = std::string("the ") + entry.prose_name;
    const bool own_ripple = entry.own_ripple_inputs;
    if (!own_ripple && count(Field::IoutMin) > 0)
      return fail("--iout-min", the + " has no minimum load current input");
    if (!own_ripple && count(Field::Vripple) > 0)
      return fail("--vripple", the + " has no ripple input");
    if (!transformer && (transformer_given_ || count(Field::Leakage) > 0))
      return fail(transformer_given_ ? "--transformer" : "--leakage",
                  "goes with the flyback; " + the + " has an inductor");
    if (transformer && inductor_given_)
      return fail("--inductor", "the flyback has a transformer (see --transformer)");
    if (!entry.ripple_choice && r_.inductor == InductorChoice::Ripple)
      return fail("--inductor", "the buck-boost takes standard or L=HENRIES");
  }
  if (count(Field::Leakage) > 0 && r_.transformer == TransformerChoice::Standard)
    return fail("--leakage", "goes with --transformer continuous, discontinuous or Lp=...,N1=...");
  if (copper_weight_) {
    if (!r_.thermal || (r_.thermal->package != 'N' && r_.thermal->package != 'M'))
      return fail("--copper-weight", "goes with --thermal N or M (copper area on the board)");
    r_.thermal->copper_weight = copper_weight_;
  }

  const int slots_outputs = recall ? 3 : outputs;
  r = r_;
  int output_count = outputs;
  if (recall) {
    output_count = 0;
    for (Field f : {Field::Vout, Field::Iout, Field::IoutMin, Field::Vripple})
      output_count = std::max(output_count, count(f));
    output_count = std::max(output_count, diode_count);
  }
  r.outputs.assign(static_cast<std::size_t>(output_count), OutputRequest{});
  for (int i = 0; i < diode_count; ++i) {
    if (diode_count == 1 && !recall)
      for (OutputRequest& o : r.outputs) o.diode = diodes_[0];
    else
      r.outputs[static_cast<std::size_t>(i)].diode = diodes_[static_cast<std::size_t>(i)];
  }
  (void)slots_outputs;

  for (const Slot& s : slots_) {
    const bool broadcast = !recall && count(s.field) == 1 && output_count > 1;
    auto apply = [s, broadcast](DesignRequest& q, const std::string& v) {
      auto each_output = [&](std::string OutputRequest::*field) {
        if (broadcast) {
          for (OutputRequest& o : q.outputs) o.*field = v;
        } else if (static_cast<std::size_t>(s.occurrence) < q.outputs.size()) {
          q.outputs[static_cast<std::size_t>(s.occurrence)].*field = v;
        }
      };
      switch (s.field) {
        case Field::Vinmin:
          q.vinmin = v;
          break;
        case Field::Vinmax:
          q.vinmax = v;
          break;
        case Field::Tamin:
          q.tamin = v;
          break;
        case Field::Tamax:
          q.tamax = v;
          break;
        case Field::Vout:
          each_output(&OutputRequest::vout);
          break;
        case Field::Iout:
          each_output(&OutputRequest::iout);
          break;
        case Field::IoutMin:
          each_output(&OutputRequest::iout_min);
          break;
        case Field::Vripple:
          each_output(&OutputRequest::vripple);
          break;
        case Field::Inductor:
          q.inductor_value = v;
          break;
        case Field::Lp:
          q.lp = v;
          break;
        case Field::N1:
          q.n1 = v;
          break;
        case Field::Leakage:
          q.leakage = v;
          break;
        case Field::Set:
          q.sets[s.set_index].second = v;
          break;
        case Field::Thermal:
          if (q.thermal) q.thermal->figure = v;
          break;
      }
    };
    apply(r, s.values.front());
    if (s.values.size() > 1 && axes) {
      Axis a;
      name_axis(s, t, output_count, r.inductor, r.thermal ? r.thermal->package : 'T', a);
      a.values = s.values;
      a.apply = apply;
      axes->push_back(std::move(a));
    }
  }
  if (axes) {
    double points = 1;
    for (const Axis& a : *axes) points *= static_cast<double>(a.values.size());
    if (points > kMaxPoints) return fail("sweep", "more than 100,000,000 points");
  }
  return true;
}

// The name of a saved design, as the save dialogue takes one: letters,
// digits, ':' and '\'.
bool valid_design_name(const std::string& name) {
  if (name.empty() || name.size() > kMaxDesignName) return false;
  for (char c : name) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    c == ':' || c == '\\';
    if (!ok) return false;
  }
  return true;
}

// A design's name for --save; false with the reason in the parser's
// message.
bool design_name_option(Parser& p, const std::string& arg, const std::string& v) {
  if (valid_design_name(v)) return true;
  return p.fail(arg, "a design name is at most " + std::to_string(kMaxDesignName) +
                         " letters and digits (no dot or path), not " + in_quotes(v));
}

// The number of designs at once for --jobs.
bool jobs_option(Parser& p, const std::string& arg, const std::string& v, int& jobs) {
  char* end = nullptr;
  const long n = std::strtol(v.c_str(), &end, 10);
  if (v.empty() || *end != '\0' || n < 1 || n > 4096)
    return p.fail(arg, "takes a number of jobs from 1 to 4096, not " + in_quotes(v));
  jobs = static_cast<int>(n);
  return true;
}

// One of the design review's options into `settings`: 1 taken, 0 not one
// of them, -1 an error (in the parser's message).
int review_option(Parser& p, const std::string& arg, const std::function<bool(std::string&)>& take,
                  ReviewSettings& settings) {
  if (!is_review_option(arg)) return 0;
  std::string v, why;
  if (!take(v)) return -1;
  if (!apply_review_option(arg, v, settings, why)) return p.fail(arg, why) ? 1 : -1;
  return 1;
}

// After every option: the review's thresholds taken together.
bool review_settings_hold(const ReviewSettings& settings, std::string& error) {
  std::string why;
  if (check_review_settings(settings, why)) return true;
  error = why;
  return false;
}

}  // namespace

bool parse_design_command(const std::vector<std::string>& args, DesignCommand& command,
                          std::string& error) {
  Parser p(false);
  if (const char* env = std::getenv("AMPERVALE_PRINTER")) command.printer = env;
  auto extra = [&](const std::string& arg, const std::function<bool(std::string&)>& take,
                   const std::function<bool()>& no_value) -> int {
    std::string v;
    if (arg == "--format") {
      if (!take(v)) return -1;
      if (v == "text")
        command.format = OutputFormat::Text;
      else if (v == "json")
        command.format = OutputFormat::Json;
      else
        return p.fail(arg, "takes text or json, not " + in_quotes(v)) ? 1 : -1;
    } else if (arg == "--save") {
      if (!take(v) || !design_name_option(p, arg, v)) return -1;
      command.save = v;
    } else if (arg == "--schematic-out") {
      if (!take(v)) return -1;
      if (v.empty()) return p.fail(arg, "needs a file name") ? 1 : -1;
      command.schematic_out = v;
    } else if (report::is_report_option(arg)) {
      if (!take(v)) return -1;
      std::string why;
      if (!report::apply_report_option(arg, v, command.report, why))
        return p.fail(arg, why) ? 1 : -1;
    } else if (arg == "--spice-out") {
      if (!take(v)) return -1;
      if (v.empty()) return p.fail(arg, "needs a file name") ? 1 : -1;
      command.spice_out = v;
    } else if (arg == "--simulate") {
      if (!no_value()) return -1;
      command.simulate = true;
    } else if (arg == "--transients") {
      if (!take(v)) return -1;
      std::string why;
      if (!spice::parse_transients(v, command.transients, why)) return p.fail(arg, why) ? 1 : -1;
      command.simulate = true;
    } else if (arg == "--waves-out") {
      if (!take(v)) return -1;
      if (!v.ends_with(".png") && !v.ends_with(".svg"))
        return p.fail(arg, "needs a .png or .svg file name, not " + in_quotes(v)) ? 1 : -1;
      command.waves_out = v;
      command.simulate = true;
    } else if (arg == "--printer") {
      if (!take(v)) return -1;
      command.printer = v;
      command.print_part_list = true;
    } else if (arg == "--print-schematic") {
      if (!take(v)) return -1;
      if (v == "epson")
        command.print_schematic = 'E';
      else if (v == "hp")
        command.print_schematic = 'L';
      else
        return p.fail(arg, "takes epson or hp, not " + in_quotes(v)) ? 1 : -1;
    } else {
      (void)no_value;
      return review_option(p, arg, take, command.review);
    }
    return 1;
  };
  if (!p.run(args, extra) || !p.finish(command.request, nullptr)) {
    error = p.error;
    return false;
  }
  command.help = p.help;
  if (command.help) return true;
  return review_settings_hold(command.review, error);
}

bool parse_sweep_command(const std::vector<std::string>& args, SweepCommand& command,
                         std::string& error) {
  Parser p(true);
  bool map_by_given = false;
  auto extra = [&](const std::string& arg, const std::function<bool(std::string&)>& take,
                   const std::function<bool()>&) -> int {
    std::string v;
    if (arg == "--out") {
      if (!take(v)) return -1;
      if (v.empty()) return p.fail(arg, "needs a file name") ? 1 : -1;
      command.out = v;
    } else if (arg == "--map-out") {
      if (!take(v)) return -1;
      const std::size_t dot = v.rfind('.');
      std::string ext = dot == std::string::npos ? "" : v.substr(dot);
      for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      if (ext != ".png" && ext != ".svg")
        return p.fail(arg, "the map is a .png or .svg file, not " + in_quotes(v)) ? 1 : -1;
      command.map_out = v;
    } else if (arg == "--map-by") {
      if (!take(v)) return -1;
      if (map_by_given) return p.fail(arg, "is given twice") ? 1 : -1;
      map_by_given = true;
      if (v == "chip")
        command.map_by = MapColouring::Chip;
      else if (v == "margin")
        command.map_by = MapColouring::Margin;
      else if (v == "tj")
        command.map_by = MapColouring::Tj;
      else if (v == "review")
        command.map_by = MapColouring::Review;
      else if (v == "efficiency")
        command.map_by = MapColouring::Efficiency;
      else
        return p.fail(arg, "takes chip, margin, tj or review (or efficiency), not " + in_quotes(v))
                   ? 1
                   : -1;
    } else if (arg == "--jobs") {
      if (!take(v)) return -1;
      if (!jobs_option(p, arg, v, command.jobs)) return -1;
    } else {
      return review_option(p, arg, take, command.review);
    }
    return 1;
  };
  if (!p.run(args, extra) || !p.finish(command.base, &command.axes)) {
    error = p.error;
    return false;
  }
  command.help = p.help;
  if (command.help) return true;
  if (!command.base.recall.empty()) {
    error = "--recall: a sweep starts from new designs; give the inputs instead";
    return false;
  }
  if (!command.map_out.empty() && command.axes.size() != 2) {
    error = "--map-out: the map shows two swept inputs; " + std::to_string(command.axes.size()) +
            (command.axes.size() == 1 ? " is" : " are") + " swept";
    return false;
  }
  if (map_by_given && command.map_out.empty()) {
    error = "--map-by: colours the map; give --map-out FILE too";
    return false;
  }
  // Without --thermal no point has a thermal check, so no junction
  // temperature to colour by: refused rather than a map of empty cells.
  if (command.map_by == MapColouring::Tj && !command.base.thermal) {
    error = "--map-by tj: the junction temperature comes from the thermal check; give --thermal";
    return false;
  }
  return review_settings_hold(command.review, error);
}

bool parse_explore_command(const std::vector<std::string>& args, ExploreCommand& command,
                           std::string& error) {
  Parser p(false, true);
  bool rank_given = false;
  auto positive = [&](const std::string& arg, const std::string& v, const char* unit,
                      std::optional<double>& out) {
    char* end = nullptr;
    const double x = std::strtod(v.c_str(), &end);
    if (v.empty() || *end != '\0' || !(x > 0) || !std::isfinite(x))
      return p.fail(arg, std::string("takes a size in ") + unit + " above 0, not " + in_quotes(v));
    out = x;
    return true;
  };
  auto extra = [&](const std::string& arg, const std::function<bool(std::string&)>& take,
                   const std::function<bool()>& no_value) -> int {
    std::string v;
    if (arg == "--isolated") {
      if (!no_value()) return -1;
      command.isolated = true;
    } else if (arg == "--all") {
      if (!no_value()) return -1;
      command.all = true;
    } else if (arg == "--max-height") {
      if (!take(v) || !positive(arg, v, "mm", command.max_height)) return -1;
    } else if (arg == "--max-area") {
      if (!take(v) || !positive(arg, v, "mm^2", command.max_area)) return -1;
    } else if (arg == "--rank") {
      if (!take(v)) return -1;
      if (rank_given) return p.fail(arg, "is given twice") ? 1 : -1;
      rank_given = true;
      bool known = false;
      for (RankBy by :
           {RankBy::Balanced, RankBy::Efficiency, RankBy::Area, RankBy::Parts, RankBy::Margin})
        if (v == rank_name(by)) command.rank = by, known = true;
      if (!known)
        return p.fail(arg, "takes efficiency, area, parts, margin or balanced, not " + in_quotes(v))
                   ? 1
                   : -1;
    } else if (arg == "--format") {
      if (!take(v)) return -1;
      if (v != "text" && v != "json")
        return p.fail(arg, "takes text or json, not " + in_quotes(v)) ? 1 : -1;
      command.json = v == "json";
    } else if (arg == "--out") {
      if (!take(v)) return -1;
      if (v.empty()) return p.fail(arg, "needs a file name") ? 1 : -1;
      command.out = v;
    } else if (arg == "--plot") {
      if (!take(v)) return -1;
      std::string ext = v.size() >= 4 ? v.substr(v.size() - 4) : "";
      for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      if (ext != ".png" && ext != ".svg")
        return p.fail(arg, "the plot is a .png or .svg file, not " + in_quotes(v)) ? 1 : -1;
      command.plot = v;
    } else if (arg == "--pick") {
      if (!take(v)) return -1;
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || n < 1 || n > 100000)
        return p.fail(arg,
                      "takes a candidate's number from the list (1, 2, ...), not " + in_quotes(v))
                   ? 1
                   : -1;
      command.pick = static_cast<int>(n);
    } else if (arg == "--save") {
      if (!take(v) || !design_name_option(p, arg, v)) return -1;
      command.save = v;
    } else if (arg == "--jobs") {
      if (!take(v)) return -1;
      if (!jobs_option(p, arg, v, command.jobs)) return -1;
    } else {
      return review_option(p, arg, take, command.review);
    }
    return 1;
  };
  if (!p.run(args, extra) || !p.finish(command.requirement, nullptr)) {
    error = p.error;
    return false;
  }
  command.help = p.help;
  if (command.help) return true;
  if (command.pick && command.save.empty()) {
    error = "--pick: give --save NAME too, the name of the design file it writes";
    return false;
  }
  if (!command.save.empty() && !command.pick) {
    error = "--save: saves the candidate --pick N names; give --pick too";
    return false;
  }
  return review_settings_hold(command.review, error);
}

std::string design_usage() {
  return "Usage: ampervale design --topology T --vin MIN:MAX --ta MIN:MAX --vout V --iout A "
         "[OPTION]...\n"
         "       ampervale design --recall NAME [OPTION]...\n"
         "Designs one power supply without the terminal, with the same numbers, parts and\n"
         "files as the interactive program.\n"
         "\n"
         "Inputs:\n"
         "  --topology T          buck, boost, buckboost or flyback\n"
         "  --vin MIN:MAX         input voltage range, V (or --vinmin V --vinmax V)\n"
         "  --ta MIN:MAX          ambient temperature range, C (or --tamin C --tamax C)\n"
         "  --vout V              output voltage (flyback: once per output, up to three)\n"
         "  --iout A              maximum load current (one per --vout)\n"
         "  --iout-min A          minimum load current (boost, flyback; default 0)\n"
         "  --vripple V           output ripple (boost, flyback; default 0: 1% of Vout)\n"
         "  --diode schottky|fast rectifier (default schottky; flyback: per output or one)\n"
         "  --inductor standard|L=HENRIES|I=AMPERES\n"
         "                        the inductor (default standard; buckboost: no I=)\n"
         "  --transformer standard|continuous|discontinuous|Lp=HENRIES,N1=RATIO\n"
         "                        the flyback's transformer (default standard: a catalogue\n"
         "                        transformer when one fits, else the automatic design)\n"
         "  --leakage VALUE       flyback leakage: percent of Lp for an automatic design,\n"
         "                        henries for Lp=...,N1=... (default 0: 2% of Lp)\n"
         "  --high-voltage        offer the high-voltage regulators (on without it when no\n"
         "                        highvolt.doc is found, as in the interactive program)\n"
         "  --set NAME=VALUE      edit a part (Cout=470u) or its ESR (Cout.ESR=80m); repeatable\n"
         "  --thermal P[:FIGURE]  thermal check in package N, M, T or K, with a heat sink\n"
         "                        (C/W, T and K) or copper area (square inches, N and M);\n"
         "                        default: none needed, or the one the design needs\n"
         "  --copper-weight 1|2|3 copper for N and M: 1/2 oz, 1 oz (default), 2 oz\n"
         "  --recall NAME         start from NAME.SAV; inputs given are designed anew\n"
         "  --allow-no-catalogues design even when no catalogue is found, every part built\n"
         "                        from the limit values (otherwise exit status 1)\n"
         "\n"
         "Outputs:\n"
         "  --format text|json    the summary on standard output (default text)\n"
         "  --save NAME           write NAME.SAV and NAME.LST\n"
         "  --schematic-out FILE  the schematic as .png, .svg, .pdf or .pbm\n"
         "  --spice-out FILE      the circuit as a SPICE netlist (ngspice reads it)\n"
         "  --simulate            simulate the design with ngspice: output, ripple, peak\n"
         "                        current, duty cycle and efficiency at Vinmin and Vinmax\n"
         "                        (and at 20% load), the transient responses and the loop\n"
         "  --transients LIST     the transient responses to simulate: load, line, startup\n"
         "                        (comma-separated, default all; none for none; implies\n"
         "                        --simulate)\n"
         "  --waves-out FILE      the simulated waveforms as .png or .svg (implies --simulate)\n"
         "  --printer TARGET      print the part list to TARGET (a file, a device or |COMMAND)\n"
         "  --print-schematic epson|hp\n"
         "                        also print the schematic (to --printer, AMPERVALE_PRINTER\n"
         "                        or lp)\n"
         "  --help                show this text and end\n"
         "\n" +
         report::report_usage() + "\n" + review_usage() +
         "\n"
         "Numbers take engineering prefixes: 4.7u, 10k, 2.2m, 10M.\n"
         "Exit status: 0 designed, 1 the design was refused or no catalogue was found (the\n"
         "reasons on standard error), 2 a command line that is not understood.\n";
}

std::string explore_usage() {
  return "Usage: ampervale explore --vin MIN:MAX --ta MIN:MAX --vout V --iout A [OPTION]...\n"
         "Designs every way to meet a requirement and ranks them: each topology that can\n"
         "produce the outputs, the regulators with and without their high-voltage\n"
         "versions, Schottky and fast rectifiers, the standard inductor and inductances\n"
         "of 0.5, 0.75, 1.5 and 2 times its limit value (the flyback: the standard\n"
         "transformer and the designed continuous and discontinuous ones), in each\n"
         "package N, M, T and K that the thermal check accepts with the least cooling.\n"
         "\n"
         "The requirement:\n"
         "  --vin MIN:MAX         input voltage range, V (or --vinmin V --vinmax V)\n"
         "  --ta MIN:MAX          ambient temperature range, C (or --tamin C --tamax C)\n"
         "  --vout V              output voltage (up to three; negative for a negative output)\n"
         "  --iout A              maximum load current (one per --vout)\n"
         "  --iout-min A          minimum load current (boost, flyback; default 0)\n"
         "  --vripple V           output ripple (boost, flyback; default 0: 1% of Vout)\n"
         "  --isolated            the outputs isolated from the input (the flyback only)\n"
         "  --max-height MM       leave out designs with a part taller than MM\n"
         "  --max-area MM2        leave out designs whose parts take more than MM2 of board\n"
         "\n"
         "Options:\n"
         "  --rank efficiency|area|parts|margin|balanced\n"
         "                        what the list is ordered by (default balanced)\n"
         "  --all                 list the candidates with a serious review finding too\n"
         "                        (last); without it they are left out\n"
         "  --format text|json    the list on standard output (default text)\n"
         "  --out FILE.csv        the candidates as CSV rows\n"
         "  --plot FILE           efficiency against board area (.png or .svg)\n"
         "  --pick N --save NAME  write candidate N as NAME.SAV and NAME.LST, as\n"
         "                        'ampervale design --save NAME' with its options does\n"
         "  --jobs N              designs at once (default: one per processor)\n"
         "  --help                show this text and end\n"
         "\n" +
         review_usage() +
         "\n"
         "Exit status: 0 explored (also when no candidate meets the requirement), 1 a file\n"
         "could not be written or --pick names no candidate, 2 a command line that is not\n"
         "understood.\n";
}

std::string sweep_usage() {
  return "Usage: ampervale sweep --topology T --vin MIN:MAX --ta MIN:MAX --vout V --iout A "
         "[OPTION]...\n"
         "Designs every combination of the inputs and writes one CSV row per design.\n"
         "\n"
         "Takes the inputs of 'ampervale design' (see 'ampervale design --help'); any\n"
         "number may be a list A,B,C or, except the two ends of --vin and --ta, a range\n"
         "START:STOP:STEP. Sweep an end of a range with --vinmin, --vinmax, --tamin or\n"
         "--tamax, e.g. --vinmax 12:40:1.\n"
         "\n"
         "Options:\n"
         "  --out FILE.csv        the rows to FILE instead of standard output\n"
         "  --map-out FILE        a feasibility map of the two swept inputs (.png or .svg),\n"
         "                        coloured by the regulator chosen, refused points marked\n"
         "  --map-by chip|margin|tj|review|efficiency\n"
         "                        what the map's cells are coloured by: the regulator\n"
         "                        (default), the lowest phase margin at the loop's corners,\n"
         "                        the junction temperature (needs --thermal) or the design\n"
         "                        review's worst finding\n"
         "                        (efficiency: the full-load efficiency, the lower of\n"
         "                        Vinmin's and Vinmax's)\n"
         "  --jobs N              designs at once (default: one per processor)\n"
         "  --help                show this text and end\n"
         "\n" +
         review_usage() +
         "\n"
         "The last swept input changes fastest. A progress bar is shown on standard error\n"
         "when it is a terminal. Exit status: 0 swept (refused points are rows like any\n"
         "other), 1 no catalogue was found (see --allow-no-catalogues), 2 a command line\n"
         "that is not understood.\n";
}

}  // namespace av::batch
