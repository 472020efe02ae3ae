#pragma once
// The program's modules (the report's, the feasibility map's painters):
// shared libraries found next to the program, else in the installed library
// directory, loaded on first use and kept loaded (the graphics libraries
// they bring do not support being unloaded).
#include <string>

namespace av {

// The symbol `entry` of the module `file`, from the first of its places
// that exists: a broken module is reported rather than passed over for an
// older one elsewhere. nullptr with the reason ("FILE not found", "FILE:
// <the loader's reason>", "FILE: <no_entry>").
void* find_module_entry(const char* file, const char* relative_libdir, const char* entry,
                        const char* no_entry, std::string& error);

// The module of `version` through its entry point of type `Entry`;
// nullptr with the reason ("FILE: other version" when it was built for
// another version).
template <typename Module, typename Entry>
const Module* load_module(const char* file, const char* relative_libdir, const char* entry,
                          int version, const char* no_entry, std::string& error) {
  void* symbol = find_module_entry(file, relative_libdir, entry, no_entry, error);
  if (!symbol) return nullptr;
  const Module* module = reinterpret_cast<Entry>(symbol)(version);
  if (!module) error = std::string(file) + ": other version";
  return module;
}

}  // namespace av
