#pragma once
// The program's modules (the report's, the feasibility map's painters):
// shared libraries found next to the program, else in the installed library
// directory, loaded on first use and kept loaded (the graphics libraries
// they bring do not support being unloaded).
#include <string>

namespace av {

// What keeps the file at `path` from being loaded as a module, found
// without loading it and without opening anything but a regular file (a
// FIFO would block): empty when it is a regular file holding a 64-bit
// little-endian ELF shared object for this machine whose load segments
// all lie within the file; else "not found", "not a regular file", "not a
// shared library", "not for this machine", "cut short" (the dynamic loader
// maps the segments as they stand, and a page past the file's end kills
// the program at its first touch) or the system's reason it cannot be read.
std::string module_file_fault(const std::string& path);

// The shared library `path` opened by the dynamic loader once
// module_file_fault finds nothing wrong with it; nullptr with the reason in
// the dynamic loader's form, "PATH: <reason>" (its own reason, or the
// check's).
void* open_module(const std::string& path, std::string& error);

// `error` of open_module without the path it starts with, for messages that
// name the file themselves or have no room for it.
std::string without_path(const std::string& path, const std::string& error);

// The symbol `entry` of the module `file`, from the first of its places
// that exists: a broken module is reported rather than passed over for an
// older one elsewhere. nullptr with the reason ("FILE not found", "FILE:
// <open_module's reason>", "FILE: <no_entry>").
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
