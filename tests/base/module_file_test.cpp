// The check of a module's file before the dynamic loader maps it: copies of
// a real shared library cut at the edges of its ELF header, its program
// headers and its load segments, headers for another machine, and files
// that are no regular file at all; none of them may block.
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "base/module_loader.h"
#include "support/scratch_dir.h"
#include "support/text_files.h"

namespace av {
namespace {

namespace fs = std::filesystem;

// The C library this test runs with: a real shared library of this machine.
std::string c_library() {
  std::string found;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        const fs::path name = info->dlpi_name ? info->dlpi_name : "";
        if (name.filename().string().rfind("libc.so", 0) != 0) return 0;
        *static_cast<std::string*>(data) = name.string();
        return 1;
      },
      &found);
  return found;
}

// module_file_fault of `path`, or "blocked" when it has not answered in ten
// seconds (the check is left blocked in its thread).
std::string fault_within_time(const fs::path& path) {
  auto answer = std::make_shared<std::promise<std::string>>();
  std::future<std::string> fault = answer->get_future();
  std::thread([answer, path] { answer->set_value(module_file_fault(path.string())); }).detach();
  if (fault.wait_for(std::chrono::seconds(10)) != std::future_status::ready) return "blocked";
  return fault.get();
}

template <typename Field>
void put(std::string& elf, std::size_t at, Field value) {
  std::memcpy(elf.data() + at, &value, sizeof value);
}

TEST(ModuleFile, EachFaultIsFoundWithoutLoadingTheFile) {
  const std::string real = c_library();
  ASSERT_FALSE(real.empty());
  const std::string elf = test::slurp(real);
  ASSERT_GT(elf.size(), sizeof(Elf64_Ehdr));
  Elf64_Ehdr header;
  std::memcpy(&header, elf.data(), sizeof header);
  ASSERT_EQ(header.e_phentsize, sizeof(Elf64_Phdr));
  // Where the program headers end, where the load segments end, and the
  // first of those segments' header.
  const std::size_t headers_end = header.e_phoff + header.e_phnum * sizeof(Elf64_Phdr);
  std::size_t loads_end = 0;
  std::size_t first_load = 0;
  Elf64_Phdr first{};
  for (std::size_t i = header.e_phnum; i-- > 0;) {
    Elf64_Phdr p;
    const std::size_t at = header.e_phoff + i * sizeof p;
    std::memcpy(&p, elf.data() + at, sizeof p);
    if (p.p_type != PT_LOAD) continue;
    loads_end = std::max<std::size_t>(loads_end, p.p_offset + p.p_filesz);
    first_load = at;
    first = p;
  }
  ASSERT_GT(loads_end, 4096u);
  ASSERT_LE(loads_end, elf.size());

  std::string narrow = elf, big_endian = elf, other_machine = elf, object = elf, past_end = elf,
              no_load = elf, far_headers = elf;
  narrow[EI_CLASS] = ELFCLASS32;
  big_endian[EI_DATA] = ELFDATA2MSB;
  put<Elf64_Half>(other_machine, offsetof(Elf64_Ehdr, e_machine), EM_SPARCV9);
  put<Elf64_Half>(object, offsetof(Elf64_Ehdr, e_type), ET_REL);
  put<Elf64_Xword>(past_end, first_load + offsetof(Elf64_Phdr, p_filesz),
                   elf.size() - first.p_offset + 1);
  for (std::size_t i = 0; i < header.e_phnum; ++i) {
    const std::size_t at = header.e_phoff + i * sizeof(Elf64_Phdr);
    Elf64_Phdr p;
    std::memcpy(&p, elf.data() + at, sizeof p);
    if (p.p_type == PT_LOAD) put<Elf64_Word>(no_load, at + offsetof(Elf64_Phdr, p_type), PT_NULL);
  }
  put<Elf64_Off>(far_headers, offsetof(Elf64_Ehdr, e_phoff), elf.size());

  struct Case {
    const char* name;
    std::string bytes;
    const char* fault;
  };
  const Case cases[] = {
    {"the whole library", elf, ""},
    {"cut where its load segments end", elf.substr(0, loads_end), ""},
    {"one byte short of them", elf.substr(0, loads_end - 1), "cut short"},
    {"its first 4096 bytes", elf.substr(0, 4096), "cut short"},
    {"cut in its program headers", elf.substr(0, headers_end - 1), "cut short"},
    {"cut in its ELF header", elf.substr(0, 40), "cut short"},
    {"cut in its identification", elf.substr(0, 10), "cut short"},
    {"its magic number alone", elf.substr(0, 4), "cut short"},
    {"empty", "", "not a shared library"},
    {"a text file", "not a shared library\n", "not a shared library"},
    {"32-bit", narrow, "not for this machine"},
    {"big-endian", big_endian, "not for this machine"},
#if defined(__x86_64__) || defined(__aarch64__)
    {"for another processor", other_machine, "not for this machine"},
#endif
    {"an object file", object, "not a shared library"},
    {"a load segment past the end", past_end, "cut short"},
    {"no load segment", no_load, "not a shared library"},
    {"program headers past the end", far_headers, "cut short"},
  };
  test::ScratchDir dir;
  for (const Case& c : cases) {
    const fs::path file = dir.path / (std::string(c.name) + ".so");
    test::spit(file, c.bytes);
    EXPECT_EQ(fault_within_time(file), c.fault) << c.name;
  }
}

TEST(ModuleFile, OnlyARegularFileIsOpened) {
  const std::string real = c_library();
  ASSERT_FALSE(real.empty());
  test::ScratchDir dir;
  const fs::path fifo = dir.path / "fifo.so";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(dir.path / "folder.so");
  const fs::path copy = dir.path / "copy.so";
  fs::copy_file(real, copy);
  fs::create_symlink(copy, dir.path / "link.so");
  fs::create_symlink(dir.path / "none.so", dir.path / "dangling.so");
  struct Case {
    fs::path path;
    const char* fault;
  };
  const Case cases[] = {
      {fifo, "not a regular file"},
      {dir.path / "folder.so", "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {dir.path / "link.so", ""},
      {dir.path / "dangling.so", "not found"},
      {dir.path / "none.so", "not found"},
      {copy / "inside.so", "not found"},
  };
  for (const Case& c : cases) EXPECT_EQ(fault_within_time(c.path), c.fault) << c.path;
}

// A file the check refuses never reaches the dynamic loader (a copy cut
// short would kill this test); the reason comes in the loader's form.
TEST(ModuleFile, OpenModuleChecksFirst) {
  test::ScratchDir dir;
  const fs::path cut = dir.path / "cut.so";
  test::spit(cut, test::slurp(c_library()).substr(0, 4096));
  std::string error;
  EXPECT_EQ(open_module(cut.string(), error), nullptr);
  EXPECT_EQ(error, cut.string() + ": cut short");
  EXPECT_EQ(without_path(cut.string(), error), "cut short");
}

}  // namespace
}  // namespace av
