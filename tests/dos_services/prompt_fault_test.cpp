// Every kind of DOS service call failing, with the real disk error prompt installed as the
// critical-error handler: an error the user may remedy brings up the dialog, 'R' has the call
// repeated and ESC ends the program with exit_terminated; any other error reaches the caller
// as a plain failure, without the dialog.

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console.h"
#include "critical_error.h"
#include "dos_faults.h"
#include "dos_services.h"
#include "exit_status.h"
#include "memory_console.h"
#include "midi_select.h"
#include "read_key.h"
#include "scratch_directory.h"

namespace {

using namespace midi_select;

const char* last_component(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// The planned fault: attempts number `first` to `first + times - 1` of `call` fail with `error`.
// With `after` set, attempts count only from the first call of any kind that names that file
// (that call included), so a fault can be aimed at one step of a whole flow.
struct fault_plan {
  dos_call call = dos_call::chdir;
  int error = 0;
  int times = 0;
  int first = 1;
  const char* after = nullptr;
  int attempts = 0;  // of `call` since `after`, failed or not
} plan;

int planned_fault(dos_call call, const char* path, uint16_t) {
  if (plan.after && path && strcmp(last_component(path), plan.after) == 0) plan.after = nullptr;
  if (call != plan.call || plan.after) return 0;
  ++plan.attempts;
  if (plan.attempts < plan.first || plan.times == 0) return 0;
  --plan.times;
  return plan.error;
}

constexpr int64_t fixture_seconds = 771691496;  // 15 June 1994, 14:44:56 UTC: even seconds

using test_support::read_bytes;

// One call of each kind, with what it needs done before it (by calls of other kinds, which the
// plan leaves alone). Returns the faulted call's result; effect_ok says whether it did its work.
struct call_result {
  uint16_t status;
  bool effect_ok;
};

call_result run_find_first() {
  find_block found{};
  const uint16_t status = dos_find_first("*.ADD", 0, &found);
  return {status, strcmp(found.name, "ONE.ADD") == 0 || strcmp(found.name, "TWO.ADD") == 0};
}

call_result run_find_next() {
  find_block found{};
  if (dos_find_first("*.ADD", 0, &found) != dos_ok) return {0xFFFF, false};
  const std::string first = found.name;
  const uint16_t status = dos_find_next(&found);
  const std::string second = found.name;
  return {status, first != second && (second == "ONE.ADD" || second == "TWO.ADD")};
}

call_result run_open() {
  uint16_t handle = 0;
  const uint16_t status = dos_open("ONE.ADD", dos_read_access, &handle);
  if (status == dos_ok) dos_close(handle);
  return {status, status == dos_ok};
}

call_result run_create() {
  uint16_t handle = 0;
  const uint16_t status = dos_create("NEW.BAT", 0, &handle);
  if (status == dos_ok) dos_close(handle);
  struct stat info {};
  return {status, stat("NEW.BAT", &info) == 0 && info.st_size == 0};
}

call_result run_read() {
  uint16_t handle = 0;
  if (dos_open("ONE.ADD", dos_read_access, &handle) != dos_ok) return {0xFFFF, false};
  uint8_t buffer[16] = {};
  uint16_t done = 0;
  const uint16_t status = dos_read(handle, buffer, 5, &done);
  dos_close(handle);
  return {status, done == 5 && memcmp(buffer, "first", 5) == 0};
}

call_result run_write() {
  uint16_t handle = 0;
  if (dos_create("OUT.TXT", 0, &handle) != dos_ok) return {0xFFFF, false};
  uint8_t text[] = "hello";
  uint16_t done = 0;
  const uint16_t status = dos_write(handle, text, 5, &done);
  dos_close(handle);
  return {status, done == 5 && read_bytes("OUT.TXT") == "hello"};
}

call_result run_seek() {
  uint16_t handle = 0;
  if (dos_open("ONE.ADD", dos_read_access, &handle) != dos_ok) return {0xFFFF, false};
  uint32_t position = 0;
  const uint16_t status = dos_seek(handle, 2, dos_seek_start, &position);
  uint8_t buffer[4] = {};
  uint16_t done = 0;
  dos_read(handle, buffer, 3, &done);
  dos_close(handle);
  return {status, position == 2 && done == 3 && memcmp(buffer, "rst", 3) == 0};
}

call_result run_get_file_stamp() {
  uint16_t handle = 0;
  if (dos_open("ONE.ADD", dos_read_access, &handle) != dos_ok) return {0xFFFF, false};
  file_stamp stamp{};
  const uint16_t status = dos_get_file_stamp(handle, &stamp);
  dos_close(handle);
  return {status, stamp.exact.seconds == fixture_seconds && stamp.date != 0};
}

call_result run_set_file_stamp() {
  uint16_t source = 0, target = 0;
  if (dos_open("ONE.ADD", dos_read_access, &source) != dos_ok) return {0xFFFF, false};
  file_stamp stamp{};
  dos_get_file_stamp(source, &stamp);
  dos_close(source);
  if (dos_create("STAMPED.TXT", 0, &target) != dos_ok) return {0xFFFF, false};
  const uint16_t status = dos_set_file_stamp(target, &stamp);
  dos_close(target);
  struct stat info {};
  return {status, stat("STAMPED.TXT", &info) == 0 && info.st_mtim.tv_sec == fixture_seconds};
}

call_result run_close() {
  uint16_t handle = 0;
  if (dos_open("ONE.ADD", dos_read_access, &handle) != dos_ok) return {0xFFFF, false};
  const uint16_t status = dos_close(handle);
  // Closed for good: the handle no longer reads.
  uint8_t buffer[1];
  uint16_t done = 0;
  return {status, dos_read(handle, buffer, 1, &done) != dos_ok};
}

call_result run_chdir() {
  const uint16_t status = dos_chdir("SUB");
  char directory[PATH_MAX] = "";
  const bool moved = getcwd(directory, sizeof directory) && strstr(directory, "/SUB") != nullptr;
  return {status, moved};
}

// Checked in the child of a death test as it ends (exit functions run on terminate): a
// mismatch turns the exit status into 40 + the number of the check that failed.
int expected_attempts = 0;
bool expect_root = true;

void check_terminated_state() {
  if (plan.attempts != expected_attempts) _exit(41);
  if (memory_console_keys_left() != 0 || memory_console_exhausted()) _exit(42);  // one dialog
  const char message[] = "Installation terminated!";
  for (size_t i = 0; i < sizeof message - 1; ++i)
    if (console_cells()[i].character != static_cast<uint8_t>(message[i])) _exit(43);
  char directory[PATH_MAX] = "";
  if (!getcwd(directory, sizeof directory)) _exit(44);
  if ((strcmp(directory, "/") == 0) != expect_root) _exit(45);
}

void expect_terminated_state_at_exit(int attempts, bool at_root = true) {
  expected_attempts = attempts;
  expect_root = at_root;
  atexit(check_terminated_state);
}

struct service_case {
  const char* name;
  dos_call call;
  call_result (*run)();
};

const service_case service_cases[] = {
    {"find first", dos_call::find_first, run_find_first},
    {"find next", dos_call::find_next, run_find_next},
    {"open", dos_call::open, run_open},
    {"create", dos_call::create, run_create},
    {"read", dos_call::read, run_read},
    {"write", dos_call::write, run_write},
    {"seek", dos_call::seek, run_seek},
    {"get file stamp", dos_call::get_file_stamp, run_get_file_stamp},
    {"set file stamp", dos_call::set_file_stamp, run_set_file_stamp},
    {"close", dos_call::close, run_close},
    {"change directory", dos_call::chdir, run_chdir},
};

// Each test runs in a fresh directory holding ONE.ADD ("first", with a known time), TWO.ADD
// and the directory SUB, with the real prompt installed and keys served by the in-memory
// console; the test's own directory comes back afterwards (terminate moves to "/").
class PromptThroughFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_fixture();
    memory_console_install();
    install_critical_error_handler();
    dos_set_fault_hook(planned_fault);
  }

  // Back to the fixture's first state, for the next case of a table.
  void reset_fixture() {
    scratch.remove_contents();
    std::filesystem::create_directories(fixture / "SUB");
    std::ofstream(fixture / "ONE.ADD") << "first";
    std::ofstream(fixture / "TWO.ADD") << "second";
    const timespec times[2] = {{fixture_seconds, 0}, {fixture_seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (fixture / "ONE.ADD").c_str(), times, 0), 0);
    ASSERT_EQ(chdir(fixture.c_str()), 0);
  }

  void plan_fault(dos_call call, int error, int times, int first = 1, const char* after = nullptr) {
    plan = {call, error, times, first, after, 0};
  }

  // Both hooks are taken out and the test's own directory comes back when it ends.
  test_support::scratch_directory scratch{"prompt_fault"};
  const std::filesystem::path fixture = scratch.path();
};

}  // namespace

TEST_F(PromptThroughFaults, RetryAfterARemediableErrorRepeatsTheCall) {
  for (const service_case& c : service_cases) {
    SCOPED_TRACE(c.name);
    reset_fixture();
    memory_console_install();
    memory_console_push_key('R');
    plan_fault(c.call, EIO, 1);

    const call_result result = c.run();

    EXPECT_EQ(result.status, dos_ok);
    EXPECT_TRUE(result.effect_ok);
    EXPECT_EQ(plan.attempts, 2) << "the failed attempt and the repeated one";
    EXPECT_EQ(memory_console_keys_left(), 0) << "the dialog did not wait for a key";
    EXPECT_FALSE(memory_console_exhausted());
  }
}

// A call that fails again after retry brings the dialog back each time, until it succeeds.
TEST_F(PromptThroughFaults, EachFailedRetryAsksAgain) {
  memory_console_push_key('R');
  memory_console_push_key(' ');  // redraws; the same prompt goes on waiting
  memory_console_push_key('r');
  memory_console_push_key(256 + 82);  // Insert
  plan_fault(dos_call::create, EIO, 3);

  const call_result result = run_create();

  EXPECT_EQ(result.status, dos_ok);
  EXPECT_TRUE(result.effect_ok);
  EXPECT_EQ(plan.attempts, 4);
  EXPECT_EQ(memory_console_keys_left(), 0);
  EXPECT_FALSE(memory_console_exhausted());
}

// A seek, which the MIDI flow never makes, terminated in a direct call.
TEST_F(PromptThroughFaults, TerminateInASeekEndsTheProgramWithItsOwnStatus) {
  EXPECT_EXIT(
      {
        memory_console_install();
        memory_console_push_key(27);
        plan_fault(dos_call::seek, EIO, 1);
        expect_terminated_state_at_exit(1);
        run_seek();
        // Not reached: the program ends inside the call.
        _exit(100 + plan.attempts);
      },
      ::testing::ExitedWithCode(exit_terminated), "");
}

// The prompt's own change to the root is a plain call: failing, it neither asks again nor
// keeps the program from ending.
TEST_F(PromptThroughFaults, AFailingChangeToTheRootStillTerminates) {
  EXPECT_EXIT(
      {
        memory_console_push_key(27);
        memory_console_set_fallback_key('R');
        plan_fault(dos_call::chdir, EIO, 2);
        expect_terminated_state_at_exit(2, false);
        run_chdir();
        _exit(100 + plan.attempts);
      },
      ::testing::ExitedWithCode(exit_terminated), "");
}

TEST_F(PromptThroughFaults, OtherErrorsReachTheCallerWithoutTheDialog) {
  const struct {
    const char* name;
    int error;
  } plain_errors[] = {{"ENOENT", ENOENT}, {"EACCES", EACCES}, {"ENOSPC", ENOSPC}};
  for (const auto& e : plain_errors)
    for (const service_case& c : service_cases) {
      SCOPED_TRACE(std::string(e.name) + " on " + c.name);
      reset_fixture();
      memory_console_install();
      memory_console_push_key('R');
      plan_fault(c.call, e.error, 1);

      const call_result result = c.run();

      EXPECT_FALSE(result.status == dos_ok && result.effect_ok) << "failure reported as success";
      EXPECT_EQ(plan.attempts, 1) << "a plain failure is not repeated";
      EXPECT_EQ(memory_console_keys_left(), 1) << "the dialog was shown";
    }
}

namespace {

// The MIDI flow over one driver whose file takes two chunks of the copy buffer, so a fault can
// fall between the chunks.
constexpr size_t driver_bytes = 70000;
constexpr size_t copy_chunk_bytes = 65024;

std::string driver_content() {
  std::string bytes(driver_bytes, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

// When the fault comes: before the list is shown (the prompt gets the first key) or after the
// driver was chosen with Enter.
enum class flow_step { scan, install };

struct flow_case {
  const char* name;
  dos_call call;
  const char* after;
  int attempt;
  flow_step step;
  long installed_bytes;  // of VELTRO.ADV after the terminate, or absent
  long batch_bytes;      // of MIDISEL.BAT
};

constexpr long absent = -1;
constexpr long complete = long{driver_bytes};

const flow_case terminated_flows[] = {
    {"find first of the scan", dos_call::find_first, nullptr, 1, flow_step::scan, absent, absent},
    {"find next of the scan", dos_call::find_next, nullptr, 1, flow_step::scan, absent, absent},
    {"open of the description", dos_call::open, nullptr, 1, flow_step::scan, absent, absent},
    {"read of the description", dos_call::read, nullptr, 1, flow_step::scan, absent, absent},
    {"close of the description", dos_call::close, nullptr, 1, flow_step::scan, absent, absent},
    {"find first of the copy", dos_call::find_first, "SAMPLE.ADV", 1, flow_step::install, absent,
     absent},
    {"open of the driver", dos_call::open, "SAMPLE.ADV", 1, flow_step::install, absent, absent},
    {"get stamp of the driver", dos_call::get_file_stamp, nullptr, 1, flow_step::install, absent,
     absent},
    {"create of VELTRO.ADV", dos_call::create, "VELTRO.ADV", 1, flow_step::install, absent, absent},
    {"first write of the copy", dos_call::write, "VELTRO.ADV", 1, flow_step::install, 0, absent},
    {"second read of the copy", dos_call::read, "VELTRO.ADV", 2, flow_step::install,
     long{copy_chunk_bytes}, absent},
    {"second write of the copy", dos_call::write, "VELTRO.ADV", 2, flow_step::install,
     long{copy_chunk_bytes}, absent},
    {"set stamp of VELTRO.ADV", dos_call::set_file_stamp, nullptr, 1, flow_step::install, complete,
     absent},
    {"close of the driver", dos_call::close, "VELTRO.ADV", 1, flow_step::install, complete, absent},
    {"create of MIDISEL.BAT", dos_call::create, "MIDISEL.BAT", 1, flow_step::install, complete,
     absent},
    {"write of MIDISEL.BAT", dos_call::write, "MIDISEL.BAT", 1, flow_step::install, complete, 0},
};

// Compares file contents without printing them: a mismatch gives the sizes and the first byte
// that differs.
::testing::AssertionResult same_bytes(const std::string& expected, const std::string& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
    ++at;
  return ::testing::AssertionFailure() << "expected " << expected.size() << " bytes, got "
                                       << actual.size() << ", first difference at byte " << at;
}

long size_of(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? absent : static_cast<long>(size);
}

// In a directory of its own below the fixture: SAMPLE.ADD describes SAMPLE.ADV.
class PromptInTheMidiFlow : public PromptThroughFaults {
 protected:
  void SetUp() override {
    PromptThroughFaults::SetUp();
    reset_flow_fixture();
  }

  void reset_flow_fixture() {
    reset_fixture();
    drivers = fixture / "DRIVERS";
    std::filesystem::create_directory(drivers);
    std::ofstream(drivers / "SAMPLE.ADD", std::ios::binary) << "Sample synthesizer\r\n";
    std::ofstream(drivers / "SAMPLE.ADV", std::ios::binary) << driver_content();
    ASSERT_EQ(chdir(drivers.c_str()), 0);
  }

  std::filesystem::path drivers;
};

}  // namespace

// Without a fault the flow installs the driver and writes the batch file, so their absence
// below is the terminate's doing.
TEST_F(PromptInTheMidiFlow, WithoutAFaultWritesTheDriverAndTheBatchFile) {
  memory_console_install();
  memory_console_push_key(key_enter);
  EXPECT_EQ(run_midi_select(), exit_ok);
  EXPECT_TRUE(same_bytes(driver_content(), read_bytes("VELTRO.ADV")));
  EXPECT_EQ(read_bytes("MIDISEL.BAT"), "VELTRO 64>NUL\r\nPART3\r\n");
}

TEST_F(PromptInTheMidiFlow, TerminateEndsTheFlowBeforeTheBatchFile) {
  for (const flow_case& c : terminated_flows) {
    SCOPED_TRACE(c.name);
    reset_flow_fixture();
    EXPECT_EXIT(
        {
          memory_console_install();
          if (c.step == flow_step::install) memory_console_push_key(key_enter);
          memory_console_push_key(key_escape);
          plan_fault(c.call, EIO, 1, c.attempt, c.after);
          expect_terminated_state_at_exit(c.attempt);
          run_midi_select();
          _exit(100 + plan.attempts);  // not reached: the program ends inside the call
        },
        ::testing::ExitedWithCode(exit_terminated), "");
    EXPECT_EQ(size_of(drivers / "MIDISEL.BAT"), c.batch_bytes);
    EXPECT_EQ(size_of(drivers / "VELTRO.ADV"), c.installed_bytes);
    if (c.installed_bytes > 0) {
      EXPECT_TRUE(same_bytes(driver_content().substr(0, size_t(c.installed_bytes)),
                             read_bytes((drivers / "VELTRO.ADV").c_str())));
    }
  }
}

// A write repeated after retry writes its chunk once, neither lost nor doubled.
TEST_F(PromptInTheMidiFlow, RetryInTheCopyGoesOnToTheBatchFile) {
  memory_console_install();
  memory_console_push_key(key_enter);
  memory_console_push_key('R');
  memory_console_push_key('R');
  plan_fault(dos_call::write, EIO, 2, 2, "VELTRO.ADV");

  EXPECT_EQ(run_midi_select(), exit_ok);
  EXPECT_EQ(memory_console_keys_left(), 0);
  EXPECT_FALSE(memory_console_exhausted());
  EXPECT_TRUE(same_bytes(driver_content(), read_bytes("VELTRO.ADV")));
  EXPECT_EQ(read_bytes("MIDISEL.BAT"), "VELTRO 64>NUL\r\nPART3\r\n");
}
