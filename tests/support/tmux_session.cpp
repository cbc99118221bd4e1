// The tmux harness: a private tmux server for each program run, capture parsing, exit status.

#include "tmux_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cp437_unicode.h"
#include "dos_colour.h"

// Runs a command inside a private tmux server and turns its pane into cells that a test can
// compare. The constructor writes the server's files into one directory and starts a shell there,
// which runs the command, records its modes and status, then sleeps so that the last screen stays
// readable. Later calls reach that server as short tmux client runs through run_program. A
// capture's text passes through parse_capture, where escape sequences update an sgr_state and
// cell_of turns each kept character into a cell with that state. The status file is what tells the
// session that the command has ended.
extern char** environ;

namespace tmux_test {

namespace {

// Runs a program with its output in a file rather than a pipe: a tmux server that starts keeps
// the descriptors it was given open, and a pipe would then never reach its end.
std::string run_program(const std::vector<std::string>& arguments, int* status) {
  // The pointers refer into arguments, which has to stay unchanged until the spawn. The list must
  // hold at least the program's name, since argv[0] is what gets looked up in PATH.
  std::vector<char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  char output_name[] = "/tmp/tmux_output.XXXXXX";
  const int output_fd = mkstemp(output_name);
  if (output_fd < 0) return "";
  // The file lives on through its open descriptors and vanishes with the last of them, so nothing
  // is left behind even when a server keeps one.
  unlink(output_name);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output_fd, 1);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int wait_status = 0;
  if (spawned == 0) waitpid(pid, &wait_status, 0);
  // -1 stands for a program that could not be started or that a signal ended; otherwise this is
  // its exit code.
  if (status) *status = spawned == 0 && WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  std::string output;
  char buffer[4096];
  ssize_t got;
  // The child's descriptor 1 shares its file offset with output_fd, so the offset now stands after
  // what the child wrote. Without the rewind the loop would read nothing.
  lseek(output_fd, 0, SEEK_SET);
  while ((got = read(output_fd, buffer, sizeof buffer)) > 0)
    output.append(buffer, static_cast<size_t>(got));
  close(output_fd);
  return output;
}

// A file that cannot be opened gives an empty string, which callers then turn into 0 with atoi.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// --- capture parsing ---------------------------------------------------------------------

struct sgr_state {
  int foreground = -1, background = -1;  // ANSI colour numbers 0-15, -1 default
  bool bold = false, blink = false, reverse = false;
  // Chosen by character set switches, not by colour sequences, so a reset in apply_sgr carries it
  // over.
  bool line_drawing = false;
};

// Applies the numbers from left to right, so later ones win: 0;1;31 resets, then sets bold and
// foreground 1. Numbers without a branch are passed over.
void apply_sgr(sgr_state* state, const std::vector<int>& parameters) {
  if (parameters.empty()) {
    *state = sgr_state{-1, -1, false, false, false, state->line_drawing};
    return;
  }
  for (size_t i = 0; i < parameters.size(); ++i) {
    const int p = parameters[i];
    if (p == 0) {
      *state = sgr_state{-1, -1, false, false, false, state->line_drawing};
    } else if (p == 1) {
      state->bold = true;
    } else if (p == 22) {
      state->bold = false;
    } else if (p == 5 || p == 6) {
      state->blink = true;
    } else if (p == 25) {
      state->blink = false;
    } else if (p == 7) {
      state->reverse = true;
    } else if (p == 27) {
      state->reverse = false;
    } else if (p >= 30 && p <= 37) {
      state->foreground = p - 30;
    } else if (p >= 90 && p <= 97) {
      // The bright range follows the eight plain colours: 91 gives 91 - 90 + 8 = 9.
      state->foreground = p - 90 + 8;
    } else if (p == 39) {
      state->foreground = -1;
    } else if (p >= 40 && p <= 47) {
      state->background = p - 40;
    } else if (p >= 100 && p <= 107) {
      state->background = p - 100 + 8;
    } else if (p == 49) {
      state->background = -1;
    } else if ((p == 38 || p == 48) && i + 1 < parameters.size()) {
      // An extended colour brings its own arguments, which must be skipped or they would be read
      // as codes of their own: in 38;5;1 the last number is a palette index, not bold. Palette
      // entries from 16 up and direct RGB colours have no place among the 16 colours and count as
      // the default.
      int colour = -1;
      if (parameters[i + 1] == 5 && i + 2 < parameters.size()) {
        colour = parameters[i + 2] < 16 ? parameters[i + 2] : -1;
        i += 2;
      } else if (parameters[i + 1] == 2) {
        // Skips the 2 and the three components of 38;2;r;g;b; the loop's own step then moves past
        // the last one.
        i += 4;
      }
      (p == 38 ? state->foreground : state->background) = colour;
    }
  }
}

uint32_t line_drawing_glyph(uint32_t letter) {  // the VT100 set, as tmux may report it
  switch (letter) {
    case 'j':
      return 0x2518;
    case 'k':
      return 0x2510;
    case 'l':
      return 0x250C;
    case 'm':
      return 0x2514;
    case 'n':
      return 0x253C;
    case 'q':
      return 0x2500;
    case 't':
      return 0x251C;
    case 'u':
      return 0x2524;
    case 'v':
      return 0x2534;
    case 'w':
      return 0x252C;
    case 'x':
      return 0x2502;
    case 'a':
      return 0x2592;
    case '~':
      return 0x00B7;
    // Characters without an entry, such as a space, look the same in both sets.
    default:
      return letter;
  }
}

std::string utf8_of(uint32_t point) {
  std::string out;
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
  return out;
}

pane_cell cell_of(uint32_t point, const sgr_state& state) {
  pane_cell cell;
  // Translated before anything else, so that glyph and character both describe the drawn line and
  // not the letter that selects it.
  if (state.line_drawing) point = line_drawing_glyph(point);
  cell.glyph = utf8_of(point);
  cell.character = point == ' ' ? ' ' : cp437_from_unicode(point);
  // Codes 1-31 and 127 are glyphs on the screen too, though the lookup leaves them out.
  for (int code = 1; cell.character < 0 && code <= 0x7F; ++code)
    if (cp437_to_unicode[code] == point) cell.character = code;
  // Recorded before the defaults are replaced by 7 and 0 below, because the attribute alone cannot
  // tell a default from an explicit colour.
  cell.default_foreground = state.foreground < 0;
  cell.default_background = state.background < 0;
  // With bold, the default foreground becomes 7 + 8 = 15 and an explicit 1 becomes 9; a colour
  // that is already bright stays as it is.
  int foreground = state.foreground < 0 ? 7 : state.foreground;
  if (state.bold && foreground < 8) foreground += 8;  // bold shows the bright colour
  // Three bits are all the attribute has for the background, since its top bit means blink. A
  // bright background therefore falls back to its plain colour: 12 & 7 = 4.
  const int background = state.background < 0 ? 0 : state.background & 7;
  cell.attribute = static_cast<uint8_t>((dos_colour_to_ansi(background) << 4) |
                                        dos_colour_to_ansi(foreground) | (state.blink ? 0x80 : 0));
  cell.bold = state.bold;
  // Reverse is only reported: the colours in attribute are not swapped for it.
  cell.reverse = state.reverse;
  return cell;
}

// Decodes one UTF-8 character at text[*i], advancing *i; a stray byte stands for itself.
uint32_t next_code_point(const std::string& text, size_t* i) {
  const unsigned char lead = static_cast<unsigned char>(text[(*i)++]);
  // The lead byte tells how many bytes follow, and the mask below strips its length bits. For E2
  // 94 8C, extra is 2 and the mask 0x0F, so the value grows from 0x2 to 0x94 to 0x250C. A sequence
  // cut off by the end of the text gives what was gathered so far.
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  uint32_t point = extra ? lead & (0x3F >> extra) : lead;
  for (; extra > 0 && *i < text.size(); --extra)
    point = (point << 6) | (static_cast<unsigned char>(text[(*i)++]) & 0x3F);
  return point;
}

// Reads one escape sequence at text[*i] (ESC already seen at text[*i - 1]).
void parse_escape(const std::string& text, size_t* i, sgr_state* state) {
  if (*i >= text.size()) return;
  const char kind = text[(*i)++];
  if (kind == '(' && *i < text.size()) {
    // In ESC ( the next byte names the character set: 0 is line drawing, and another value
    // switches back to plain text.
    state->line_drawing = text[(*i)++] == '0';
    return;
  }
  if (kind != '[') return;
  std::vector<int> parameters;
  // -1 means that no digit has been seen since the last separator, which keeps an omitted number
  // apart from a written 0.
  int number = -1;
  while (*i < text.size()) {
    const char c = text[(*i)++];
    if (c >= '0' && c <= '9') {
      number = (number < 0 ? 0 : number * 10) + (c - '0');
    } else if (c == ';' || c == ':') {
      parameters.push_back(number < 0 ? 0 : number);
      number = -1;
    } else {
      // An omitted number counts as 0, so ESC[;1m gives 0 and 1, while ESC[m gives an empty list,
      // which apply_sgr takes as a reset. Other final bytes are consumed without effect.
      if (number >= 0 || !parameters.empty()) parameters.push_back(number < 0 ? 0 : number);
      if (c == 'm') apply_sgr(state, parameters);
      return;
    }
  }
}

// Returns exactly rows * columns cells, the layout that pane_screen::at computes its index from,
// however short or long the captured lines are.
pane_screen parse_capture(const std::string& captured, int columns, int rows) {
  pane_screen screen;
  screen.columns = columns;
  screen.rows = rows;
  // Declared outside the row loop because colours set on one line stay in force on the following
  // ones until changed.
  sgr_state state;
  const pane_cell blank = cell_of(' ', sgr_state{});  // where a captured line stops short
  size_t i = 0;
  for (int row = 0; row < rows; ++row) {
    int column = 0;
    while (i < captured.size() && captured[i] != '\n') {
      if (captured[i] == '\x1b') {
        ++i;
        parse_escape(captured, &i, &state);
        continue;
      }
      if (captured[i] == '\x0e' || captured[i] == '\x0f') {  // the capture's shifts into G1
        state.line_drawing = captured[i++] == '\x0e';
        continue;
      }
      const uint32_t point = next_code_point(captured, &i);
      // Characters past the right edge are still decoded but dropped, so that escape sequences
      // after them keep their effect and the row keeps its width.
      if (column < columns) {
        screen.cells.push_back(cell_of(point, state));
        ++column;
      }
    }
    if (i < captured.size()) ++i;  // the line's end
    for (; column < columns; ++column)
      screen.cells.push_back(blank);
  }
  return screen;
}

}  // namespace

// A single quote cannot be escaped inside single quotes, so each one closes the word, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool tmux_available() {
  // Starts as a failure because run_program leaves status untouched when it cannot create its
  // output file.
  int status = -1;
  run_program({"tmux", "-V"}, &status);
  return status == 0;
}

// --- pane_screen -------------------------------------------------------------------------

const pane_cell& pane_screen::at(int column, int row) const {
  // Column must lie within 1 to columns: only the combined index is checked, by vector::at, which
  // throws past the end. On an 80-column screen, column 1 of row 2 is index 80.
  return cells.at(static_cast<size_t>((row - 1) * columns + (column - 1)));
}

std::string pane_screen::row_text(int row) const {
  std::string text;
  for (int column = 1; column <= columns; ++column)
    text += at(column, row).glyph;
  return text;
}

std::string pane_screen::text() const {
  std::string all;
  for (int row = 1; row <= rows; ++row)
    all += row_text(row) + "\n";
  return all;
}

bool pane_screen::contains(const std::string& utf8) const {
  // Rows are searched one at a time, so text that wraps onto the next row is not found.
  for (int row = 1; row <= rows; ++row)
    if (row_text(row).find(utf8) != std::string::npos) return true;
  return false;
}

std::string pane_screen::dump() const {
  std::string out;
  char hex[4];
  for (int row = 1; row <= rows; ++row) {
    out += row_text(row) + "\n ";
    for (int column = 1; column <= columns; ++column) {
      // Two hex digits per cell, so the attribute of column n starts 2 * (n - 1) characters after
      // the leading space.
      snprintf(hex, sizeof hex, "%02X", at(column, row).attribute);
      out += hex;
    }
    out += "\n";
  }
  return out;
}

// --- tmux_session ------------------------------------------------------------------------

tmux_session::tmux_session(const std::string& command, const std::string& working_directory,
                           int columns, int rows, const std::vector<std::string>& environment) {
  char name[] = "/tmp/tmux_session.XXXXXX";
  directory_ = mkdtemp(name) ? name : "/tmp";
  socket_ = directory_ + "/socket";
  {
    // The inner scope closes the stream, so the settings are on disk before the first tmux call
    // starts the server that reads them.
    std::ofstream config(directory_ + "/tmux.conf");
    config << "set -g status off\n"
              "set -g default-shell /bin/sh\n"
              "set -g default-terminal tmux-256color\n"
              "set -g escape-time 0\n"
              "set -g history-limit 0\n";
  }
  const std::string status_file = directory_ + "/status";
  // The exit status is saved first, since stty would overwrite $?. The modes are written before
  // the status file, and that file is renamed into place, so once exited() sees it both are
  // complete. The final exec keeps the pane, its screen and its process id alive after the
  // command.
  const std::string wrapped = command + "\ns=$?; stty -a > " + quoted(directory_ + "/modes") +
                              " 2>&1; echo $s > " + quoted(status_file + ".new") + "; mv " +
                              quoted(status_file + ".new") + " " + quoted(status_file) +
                              "; exec sleep 100000";
  std::vector<std::string> arguments = {
      "new-session",    "-d", "-x", std::to_string(columns), "-y", std::to_string(rows), "-c",
      working_directory};
  bool locale_given = false;
  std::string terminal_type;  // tmux sets TERM in the pane itself: the command sets it after
  for (const std::string& setting : environment) {
    if (setting.rfind("TERM=", 0) == 0) terminal_type = "export " + quoted(setting) + "; ";
    arguments.insert(arguments.end(), {"-e", setting});
    locale_given =
        locale_given || setting.rfind("LC_ALL=", 0) == 0 || setting.rfind("LANG=", 0) == 0;
  }
  // Added only when the caller chose no locale: LC_ALL would override a LANG given in environment.
  if (!locale_given) arguments.insert(arguments.end(), {"-e", "LC_ALL=C.UTF-8"});
  arguments.push_back(terminal_type + wrapped);
  tmux(arguments);
  // This is the pane's shell, the parent of the command, and program_pid starts from it. A failed
  // start gives 0, which program_pid treats as no process.
  pane_pid_ = atoi(pane_format("#{pane_pid}").c_str());
}

tmux_session::~tmux_session() {
  // Has to come before the directory is removed, because the server is reached through the socket
  // inside it.
  tmux({"kill-server"});
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

std::string tmux_session::tmux(const std::vector<std::string>& arguments, int* status) {
  // The same socket on each call leads to the same server. The configuration matters for the call
  // that starts it.
  std::vector<std::string> command = {"tmux", "-S", socket_, "-f", directory_ + "/tmux.conf"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return run_program(command, status);
}

void tmux_session::send_keys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys)
    tmux({"send-keys", key});
}

void tmux_session::send_text(const std::string& text) {
  // With -l tmux does not look up key names, so "Enter" arrives as five letters.
  tmux({"send-keys", "-l", text});
}

void tmux_session::send_bytes(const std::string& bytes) {
  std::vector<std::string> arguments = {"send-keys", "-H"};
  char hex[3];
  // Unsigned, so that a byte such as 0x9B prints as 9b and is not sign-extended to a longer number
  // that hex would cut short.
  for (unsigned char byte : bytes) {
    snprintf(hex, sizeof hex, "%02x", byte);
    arguments.push_back(hex);
  }
  tmux(arguments);
}

void tmux_session::resize(int columns, int rows) {
  tmux({"resize-window", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

pane_screen tmux_session::capture() {
  // The size is asked for anew each time, so a capture after resize has the new dimensions. It
  // takes separate tmux calls, so a program that is still drawing can change the pane between
  // them.
  const int columns = atoi(pane_format("#{pane_width}").c_str());
  const int rows = atoi(pane_format("#{pane_height}").c_str());
  // -e keeps the colour sequences that parse_capture decodes, and -N keeps trailing spaces, which
  // may carry a background colour.
  return parse_capture(tmux({"capture-pane", "-p", "-e", "-N"}), columns, rows);
}

bool tmux_session::wait_for(const std::function<bool(const pane_screen&)>& condition,
                            std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Tested before the deadline, so the condition is tried at least once even with a timeout of
    // zero.
    if (condition(capture())) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

bool tmux_session::wait_for_text(const std::string& utf8, std::chrono::milliseconds timeout) {
  return wait_for([&](const pane_screen& screen) { return screen.contains(utf8); }, timeout);
}

bool tmux_session::exited() {
  struct stat info;
  return stat((directory_ + "/status").c_str(), &info) == 0;
}

bool tmux_session::wait_for_exit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!exited()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

int tmux_session::exit_status() {
  if (!exited()) return -1;
  return atoi(read_file(directory_ + "/status").c_str());
}

std::string tmux_session::terminal_modes_after() {
  return exited() ? read_file(directory_ + "/modes") : "";
}

std::string tmux_session::terminal_modes_now() {
  // Runs outside the pane, naming its terminal device, so the command under test is not disturbed.
  return run_program({"stty", "-a", "-F", pane_format("#{pane_tty}")}, nullptr);
}

int tmux_session::program_pid() {
  if (pane_pid_ <= 0 || exited()) return -1;
  const std::string children = read_file("/proc/" + std::to_string(pane_pid_) + "/task/" +
                                         std::to_string(pane_pid_) + "/children");
  // The kernel lists child ids separated by spaces and atoi stops at the first space, so "1234
  // 1240 " gives 1234. An empty list gives 0, reported as -1.
  const int pid = atoi(children.c_str());
  return pid > 0 ? pid : -1;
}

void tmux_session::signal_program(int signal_number) {
  const int pid = program_pid();
  // The check matters: kill with -1 would signal every process that the user may signal.
  if (pid > 0) kill(pid, signal_number);
}

std::string tmux_session::pane_format(const std::string& format) {
  std::string value = tmux({"display-message", "-p", format});
  // tmux ends the value with a newline, which would spoil its use as a device path in
  // terminal_modes_now.
  while (!value.empty() && value.back() == '\n')
    value.pop_back();
  return value;
}

}  // namespace tmux_test
