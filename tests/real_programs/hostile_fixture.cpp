// Fixture trees and tmux runs for the hostile-directory, valgrind and signal tests.

#include "hostile_fixture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "scratch_directory.h"

namespace hostile {

namespace fs = std::filesystem;

namespace {

// Inclusive bound in bytes: a regular file of 4096 is listed with its content, one of 4097 by its
// metadata alone.
constexpr uintmax_t listed_content_limit = 4096;
// Being an array, its sizeof counts the closing NUL: 13 for 12 visible characters, hence the "- 1"
// where the cells are walked.
constexpr char end_marker[] = "@AFTER-EXIT@";

// Turns a failed step into an exception carrying errno's text, so a test never goes on with a
// half-built tree.
void check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what + ": " + strerror(errno));
}

// The modes of the pane that a program may change and must give back.
const char pane_modes[] =
    "cursor #{cursor_flag} alternate #{alternate_on} keypad #{keypad_flag} "
    "cursor-keys #{keypad_cursor_flag} mouse #{mouse_any_flag} wrap #{wrap_flag} "
    "origin #{origin_flag} insert #{insert_flag} "
    "scroll #{scroll_region_upper}-#{scroll_region_lower} title #{pane_title}";

// Builds one line of the listing, meant for comparing and not for parsing. lstat describes a link
// itself, not its target. The octal mode includes the file type bits, so a regular file with mode
// 0644 shows as 100644.
std::string describe_entry(const fs::directory_entry& entry, const fs::path& root) {
  struct stat info;
  if (lstat(entry.path().c_str(), &info) != 0) return "";
  std::ostringstream out;
  out << fs::relative(entry.path(), root).string() << " mode " << std::oct << info.st_mode
      << std::dec << " size " << info.st_size << " mtime " << info.st_mtim.tv_sec << "."
      << info.st_mtim.tv_nsec;
  if (S_ISLNK(info.st_mode)) out << " -> " << fs::read_symlink(entry.path()).string();
  // The type is tested before anything is read: opening a FIFO for reading would block until a
  // writer came.
  if (S_ISREG(info.st_mode) && static_cast<uintmax_t>(info.st_size) <= listed_content_limit)
    out << " [" << test_support::read_bytes(entry.path()) << "]";
  return out.str();
}

// Judges the first row, from the top, that holds the marker. One coloured, bold or reversed cell
// is enough for false, and so is a marker that never appeared.
bool plain_text_after(const tmux_test::pane_screen& screen) {
  for (int row = 1; row <= screen.rows; ++row) {
    const std::string text = screen.row_text(row);
    const size_t at = text.find(end_marker);
    if (at == std::string::npos) continue;
    // The marker is ASCII, so its byte offset in the row is its column less one.
    for (size_t i = 0; i < sizeof end_marker - 1; ++i) {
      const tmux_test::pane_cell& cell = screen.at(static_cast<int>(at + i) + 1, row);
      if (!cell.default_foreground || !cell.default_background || cell.bold || cell.reverse)
        return false;
    }
    return true;
  }
  return false;
}

// The screen once two captures a moment apart agree: a screen shows in one write, but the
// terminal may take it in in parts.
tmux_test::pane_screen settled_screen(tmux_test::tmux_session& terminal) {
  tmux_test::pane_screen before = terminal.capture();
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    std::this_thread::sleep_for(30ms);
    tmux_test::pane_screen now = terminal.capture();
    if (now.text() == before.text() && now.dump() == before.dump()) return now;
    // A screen that keeps changing is no error here: the latest capture is returned once patience
    // runs out, and the caller's own checks judge it.
    if (std::chrono::steady_clock::now() >= deadline) return now;
    before = std::move(now);
  }
}

}  // namespace

fixture_tree::fixture_tree() {
  char pattern[] = "/tmp/hostile.XXXXXX";
  // mkdtemp replaces the X's in place, so pattern has to be a writable array, and each fixture
  // gets a directory of its own.
  check(mkdtemp(pattern) != nullptr, "mkdtemp");
  root_ = pattern;
  fs::create_directory(work());
  fs::create_directory(outside());
}

fixture_tree::~fixture_tree() {
  std::error_code ignored;
  // The owner's rights on the root are restored first, since remove_all could not empty a
  // directory that a test had locked. The error_code overloads keep file system errors from
  // throwing out of the destructor.
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root_, ignored);
}

// The name is simply appended to the path of work/, so "../outside/x" plants a file outside it.
// The file is opened with 0600 and given its mode last: chmod is not subject to the umask, and a
// mode without write permission cannot hinder the writing.
void fixture_tree::write(const std::string& name, const std::string& bytes, mode_t mode) const {
  const std::string path = in_work(name);
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  check(descriptor >= 0, "create " + path);
  const bool written =
      ::write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  // Closed before the result is checked, because check may throw and would leave the descriptor
  // open.
  close(descriptor);
  check(written, "write " + path);
  check(chmod(path.c_str(), mode) == 0, "chmod " + path);
}

void fixture_tree::sparse(const std::string& name, off_t size) const {
  const std::string path = in_work(name);
  // An existing file keeps its bytes up to size; truncate extends a shorter one with a hole that
  // reads as zeros.
  if (!exists(name)) write(name, "");
  check(truncate(path.c_str(), size) == 0, "truncate " + path);
}

void fixture_tree::fifo(const std::string& name) const {
  check(mkfifo(in_work(name).c_str(), 0644) == 0, "mkfifo " + name);
}

void fixture_tree::socket(const std::string& name) const {
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
  check(descriptor >= 0, "socket");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = in_work(name);
  // Strictly less, because the copy below includes the closing NUL: with the 108 bytes of Linux, a
  // path may have at most 107.
  check(path.size() < sizeof address.sun_path, "socket path too long");
  memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const bool bound = bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(descriptor);  // the socket's entry stays in the directory
  check(bound, "bind " + path);
}

void fixture_tree::directory(const std::string& name) const {
  fs::create_directory(in_work(name));
}

void fixture_tree::link(const std::string& name, const std::string& target) const {
  // The target is stored as given and need not exist, so dangling links and links to themselves
  // can be planted. A relative target is resolved from the link's own directory.
  check(symlink(target.c_str(), in_work(name).c_str()) == 0, "symlink " + name);
}

void fixture_tree::hard_link(const std::string& name, const std::string& existing) const {
  check(::link(in_work(existing).c_str(), in_work(name).c_str()) == 0, "link " + name);
}

std::string fixture_tree::read(const std::string& name) const {
  return test_support::read_bytes(in_work(name));
}

bool fixture_tree::exists(const std::string& name) const {
  struct stat info;
  return lstat(in_work(name).c_str(), &info) == 0;
}

bool fixture_tree::is_regular_file(const std::string& name) const {
  struct stat info;
  return lstat(in_work(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string fixture_tree::listing_outside_work() const {
  std::vector<std::string> lines;
  const fs::path root(root_), inside(work());
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    // work/ is left out along with its contents, since creating a file in it changes its own
    // modification time. The recursion has to be disabled before the iterator advances.
    if (it->path() == inside) {
      it.disable_recursion_pending();
      continue;
    }
    lines.push_back(describe_entry(*it, root));
  }
  // Directory order is unspecified; sorting makes two listings of an unchanged tree compare equal.
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (const std::string& line : lines)
    all += line + "\n";
  return all;
}

std::string sound_driver(const std::string& description) {
  // The explicit length of 3 keeps the NUL byte, at which a plain literal would end. With 6
  // letters and 3 NULs after it, the description starts at offset 12.
  std::string header = std::string("\xE9\x10\x00", 3) + "KARNEF" + std::string(3, '\0');
  header += description;
  // Leaves at least one NUL after the description and puts the body at offset 64 or later: "Synth"
  // gives 17 bytes, padded to 64, while 60 characters give 72, extended to 73.
  header.resize(std::max<size_t>(header.size() + 1, 64), '\0');
  return header + "\xCD\x20";  // the program's body: int 20h
}

run_result run(const std::string& command, const std::string& directory, const std::string& shown,
               const std::function<void(tmux_test::tmux_session&)>& drive,
               const std::vector<std::string>& environment) {
  // The marker is printed after the program; its cells tell whether the colours were reset.
  // "(exit $s)" hands the program's own status on to the harness.
  const std::string wrapped =
      command + "; s=$?; printf '\\n%s' " + quoted(end_marker) + "; (exit $s)";
  tmux_test::tmux_session terminal(wrapped, directory, 80, 25, environment);
  run_result result;
  result.listed = terminal.wait_for_text(shown, patience);
  result.list_screen = settled_screen(terminal);
  // Without the expected screen no keys are sent, but the end is still awaited, so a program that
  // quit early has its status reported.
  if (result.listed) drive(terminal);
  result.ended = terminal.wait_for_exit(patience);
  // A run that hangs keeps the defaults for the rest: status -1, an empty terminal state and
  // text_after_is_plain false.
  if (!result.ended) return result;
  result.status = terminal.exit_status();
  terminal.wait_for_text(end_marker, patience);  // printed, but maybe not yet taken in
  result.last_screen = settled_screen(terminal);
  result.terminal_state = terminal.terminal_modes_after() + terminal.pane_format(pane_modes);
  result.text_after_is_plain = plain_text_after(result.last_screen);
  return result;
}

const std::string& plain_terminal_state() {
  // Measured once, on the first call, and kept for the whole test process. It goes through run
  // like any program, so both states are put together in the same way and can be compared as
  // strings.
  static const std::string state = [] {
    const run_result nothing = run("true", "/", "", [](tmux_test::tmux_session&) {});
    return nothing.terminal_state;
  }();
  return state;
}

}  // namespace hostile
