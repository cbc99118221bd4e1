// The screen recorders screen_recorder_midi and screen_recorder_sound: each runs its selector's
// flow in-process on a copy of a fixture directory with a key script, and leaves the screens,
// the exit status and the files in the layout of a DOSBox run through the key feeder, so the two
// can be compared byte for byte.
//
//   screen_recorder_midi --dir FIXTURE --keys "336 336 13" --out OUT
//
// OUT/c is a fresh copy of FIXTURE in which the flow runs; OUT/screens and OUT/exit.txt are
// written as run_recording.h says.

#include <stdio.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "dos_services.h"
#include "recorded_flow.h"
#include "run_recording.h"

namespace fs = std::filesystem;

// The selectors keep their catalogue until the process ends, as on DOS; that is no leak.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace {

constexpr int usage_error = 64;

struct options {
  fs::path fixture, out;
  std::vector<int> keys;
};

int usage(const char* why) {
  fprintf(stderr,
          "screen_recorder: %s\n"
          "usage: screen_recorder_midi|screen_recorder_sound --dir FIXTURE --keys \"CODES\" "
          "--out OUT\n",
          why);
  return usage_error;
}

// Whitespace-separated read_key codes in decimal; false on anything else.
bool parse_keys(const std::string& text, std::vector<int>& keys) {
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    if (word.find_first_not_of("0123456789") != std::string::npos || word.size() > 3) return false;
    const int code = std::stoi(word);
    if (code < 1 || code > 511) return false;
    keys.push_back(code);
  }
  return true;
}

const char* parse_options(int argc, char** argv, options& o) {
  bool have_keys = false;
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return "an option without its value";
    const std::string name = argv[i], value = argv[i + 1];
    if (name == "--dir")
      o.fixture = value;
    else if (name == "--out")
      o.out = value;
    else if (name == "--keys") {
      if (!parse_keys(value, o.keys)) return "keys are decimal read_key codes from 1 to 511";
      have_keys = true;
    } else
      return "unknown option";
  }
  if (o.fixture.empty() || o.out.empty() || !have_keys) return "--dir, --keys and --out are needed";
  if (!fs::is_directory(o.fixture)) return "the fixture is not a directory";
  return nullptr;
}

// OUT/c: the fixture's files with their times, its directories empty, and nothing left from an
// earlier run in OUT.
bool prepare_output(const options& o, fs::path& work) {
  std::error_code error;
  const fs::path out = fs::absolute(o.out);
  for (const char* old : {"c", "screens", "exit.txt"})
    fs::remove_all(out / old, error);
  work = out / "c";
  fs::create_directories(work, error);
  if (error) return false;
  for (const fs::directory_entry& entry : fs::directory_iterator(o.fixture)) {
    const fs::path copy = work / entry.path().filename();
    if (entry.is_directory()) {
      fs::create_directory(copy, error);
      if (error) return false;
      continue;
    }
    fs::copy_file(entry.path(), copy, error);
    if (!error) fs::last_write_time(copy, entry.last_write_time(), error);
    if (error) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  options o;
  if (const char* why = parse_options(argc, argv, o)) return usage(why);
  fs::path work;
  if (!prepare_output(o, work)) {
    fprintf(stderr, "screen_recorder: cannot copy %s to %s\n", o.fixture.c_str(), work.c_str());
    return usage_error;
  }
  if (chdir(work.c_str()) != 0) {
    perror(work.c_str());
    return usage_error;
  }
  start_recording(work.parent_path(), std::move(o.keys));
  dos_exit(static_cast<uint8_t>(recorded_flow()));
}
