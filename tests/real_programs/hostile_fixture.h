#pragma once
// Test support for running the real programs in directories that someone else filled: a fresh
// fixture tree (the program's working directory "work" beside a directory "outside" that it must
// never write to), helpers that plant files, FIFOs, sockets, directories and links, a listing of
// everything outside the working directory, and a run of a program in tmux that reports its
// status, its last screen and the state of the terminal it leaves behind.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace hostile {

using namespace std::chrono_literals;

// How long a run may take to show its list or to end: generous, for sanitizer builds and
// valgrind on a loaded machine. Only a hang ever waits this long.
constexpr std::chrono::milliseconds patience = 30s;

class fixture_tree {
 public:
  fixture_tree();  // /tmp/hostile.XXXXXX with work/ and outside/
  ~fixture_tree();
  fixture_tree(const fixture_tree&) = delete;
  fixture_tree& operator=(const fixture_tree&) = delete;

  const std::string& root() const { return root_; }
  std::string work() const { return root_ + "/work"; }
  std::string outside() const { return root_ + "/outside"; }
  std::string in_work(const std::string& name) const { return work() + "/" + name; }

  // All in the working directory.
  void write(const std::string& name, const std::string& bytes, mode_t mode = 0644) const;
  void sparse(const std::string& name, off_t size) const;
  void fifo(const std::string& name) const;
  void socket(const std::string& name) const;
  void directory(const std::string& name) const;
  void link(const std::string& name, const std::string& target) const;  // a symbolic link
  void hard_link(const std::string& name, const std::string& existing) const;

  std::string read(const std::string& name) const;      // "" when missing
  bool exists(const std::string& name) const;           // as an entry, a dangling link included
  bool is_regular_file(const std::string& name) const;  // the entry itself, not followed

  // Every entry under the root but inside work/: path, kind, mode, size, modification time,
  // link target and, for small files, content. Equal before and after a run when the run wrote
  // nothing outside its working directory.
  std::string listing_outside_work() const;

 private:
  std::string root_;
};

// A driver program of the digitized kit: signature at offset 3, description at offset 12.
std::string sound_driver(const std::string& description);

// What a run leaves behind.
struct run_result {
  bool listed = false;                 // the list (or the expected first screen) came up
  bool ended = false;                  // the program ended within the patience
  int status = -1;                     // as the shell saw it: 128 + n after signal n
  tmux_test::pane_screen list_screen;  // the screen when the list came up
  tmux_test::pane_screen last_screen;  // after the program ended, before anything else ran
  std::string terminal_state;          // stty -a and the terminal's modes, after the end
  bool text_after_is_plain = false;    // text printed after the program has default colours
};

// Runs command (a shell command line) in directory: waits until the screen contains
// `shown`, then calls drive (send keys, signals...), then waits for the end.
run_result run(const std::string& command, const std::string& directory, const std::string& shown,
               const std::function<void(tmux_test::tmux_session&)>& drive,
               const std::vector<std::string>& environment = {});

// The terminal state after a command that does nothing: what every run must leave.
const std::string& plain_terminal_state();

using tmux_test::quoted;  // single-quoted for /bin/sh

}  // namespace hostile
