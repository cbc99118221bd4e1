// Failures through the fault seam: which errors go to the critical-error hook, what its answers
// do, and what reaches the caller.

#include <errno.h>
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "critical_error.h"
#include "dos_errors.h"
#include "dos_fixture.h"
#include "dos_services.h"
#include "exit_status.h"
#include "mount_skip.h"

namespace {

// The DOS code depends on both the errno and the call, so some errors appear more than once:
// ENOENT is dos_file_not_found for an open but dos_path_not_found for a chdir, and EIO gives a
// read fault, a write fault or a general failure. Whether the user may remedy an error depends on
// the errno alone, since is_remediable takes no call.
TEST(DosErrors, ErrnoToDosCodeAndWhetherTheUserMayRemedyIt) {
  const struct {
    int error;
    dos_call call;
    uint16_t code;
    bool remediable;
  } cases[] = {
      {ENOENT, dos_call::open, dos_file_not_found, false},
      {ENOENT, dos_call::chdir, dos_path_not_found, false},
      {ENOTDIR, dos_call::open, dos_path_not_found, false},
      {EACCES, dos_call::create, dos_access_denied, false},
      {EPERM, dos_call::open, dos_access_denied, false},
      {ENOSPC, dos_call::create, dos_access_denied, false},  // a full directory
      {EMFILE, dos_call::open, dos_too_many_open_files, false},
      {ENFILE, dos_call::create, dos_too_many_open_files, false},
      {EBADF, dos_call::read, dos_invalid_handle, false},
      {ENOMEM, dos_call::find_first, dos_insufficient_memory, false},
      {EINVAL, dos_call::seek, dos_invalid_function, false},
      {ESTALE, dos_call::read, dos_general_failure, false},
      {EROFS, dos_call::create, dos_write_protected, true},
      {ENOMEDIUM, dos_call::open, dos_drive_not_ready, true},
      {ENXIO, dos_call::open, dos_drive_not_ready, true},
      {EIO, dos_call::read, dos_read_fault, true},
      {EIO, dos_call::write, dos_write_fault, true},
      {EIO, dos_call::find_first, dos_general_failure, true},
      {ETIMEDOUT, dos_call::read, dos_general_failure, true},
      {EHOSTDOWN, dos_call::open, dos_general_failure, true},
      {EHOSTUNREACH, dos_call::open, dos_general_failure, true},
      {ENOTCONN, dos_call::write, dos_general_failure, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dos_error_for(c.error, c.call), c.code) << strerror(c.error);
    EXPECT_EQ(is_remediable(c.error), c.remediable) << strerror(c.error);
  }
}

// The hook's answers in turn; each call is counted, and during a call the hook may try one
// service call of its own, which must fail plainly.
struct hook_script {
  // Indexed by the number of hook calls so far, so a test may cause at most four calls before it
  // resets the count.
  critical_error_answer answers[4] = {};
  int calls = 0;
  bool open_inside = false;
  // Starts as success, so a test that expects a failure here also proves that the inner call was
  // made.
  uint16_t inner_status = dos_ok;
} script;

critical_error_answer scripted_hook() {
  uint16_t handle = 0;
  // Made before an answer is taken, while the service that called the hook is still waiting for
  // it.
  if (script.open_inside) script.inner_status = dos_open("ANY.TXT", dos_read_access, &handle);
  return script.answers[script.calls++];
}

class DosRetry : public DosDirectory {
 protected:
  // The script is a global shared by the tests, so its answers and count are cleared here. A test
  // that wants another hook, or none, replaces this one in its own body.
  void SetUp() override {
    DosDirectory::SetUp();
    put_file("ANY.TXT", "any");
    script = {};
    dos_set_critical_error_hook(scripted_hook);
  }
};

TEST_F(DosRetry, RetryRepeatsTheCallUntilItSucceeds) {
  script.answers[0] = script.answers[1] = answer_retry;
  // Attempt 1 fails and takes answers[0], attempt 2 fails and takes answers[1], and attempt 3 goes
  // through.
  plan_fault(dos_call::open, EIO, 2);
  uint16_t handle = 0;
  ASSERT_EQ(dos_open("ANY.TXT", dos_read_access, &handle), dos_ok);
  dos_close(handle);
  EXPECT_EQ(script.calls, 2);
  EXPECT_EQ(planned.attempts, 3) << "two failed attempts, then the one that worked";
}

TEST_F(DosRetry, CallsMadeByTheHookFailPlainly) {
  script.answers[0] = answer_retry;
  script.open_inside = true;
  // Counts the opens of the program and of the hook together: attempt 1 is the outer open, attempt
  // 2 the hook's own, which fails without asking again, and attempt 3 the outer one repeated after
  // the retry answer.
  dos_set_fault_hook([](dos_call call, const char*, uint16_t) {
    if (call != dos_call::open) return 0;
    ++planned.attempts;
    return planned.attempts <= 2 ? EIO : 0;  // the outer attempt, then the hook's own open
  });
  // This test's fault hook counts in planned itself, so the count must start from zero.
  planned = {};
  uint16_t handle = 0;
  ASSERT_EQ(dos_open("ANY.TXT", dos_read_access, &handle), dos_ok);
  dos_close(handle);
  EXPECT_EQ(script.calls, 1) << "the hook was entered again";
  EXPECT_EQ(script.inner_status, dos_general_failure);
}

TEST_F(DosRetry, AnswerFailOrAPlainErrorReachesTheCaller) {
  script.answers[0] = answer_fail;  // the error stands
  plan_fault(dos_call::read, EIO, 1);
  uint16_t handle = 0;
  ASSERT_EQ(dos_open("ANY.TXT", dos_read_access, &handle), dos_ok);
  uint8_t buffer[8];
  uint16_t done = 0;
  EXPECT_EQ(dos_read(handle, buffer, sizeof buffer, &done), dos_read_fault);
  EXPECT_EQ(script.calls, 1);

  // The handle is still open after the failed read. The script's count is not reset, so it must
  // stay at 1 from the first read.
  plan_fault(dos_call::read, EACCES, 1);
  EXPECT_EQ(dos_read(handle, buffer, sizeof buffer, &done), dos_access_denied);
  EXPECT_EQ(script.calls, 1) << "a plain error went to the hook";
  dos_close(handle);
}

TEST_F(DosRetry, WithoutAHookARemediableErrorIsAPlainFailure) {
  // Takes out the hook that SetUp installed. EROFS is remediable, but with nobody to ask the first
  // failure is final.
  dos_set_critical_error_hook(nullptr);
  plan_fault(dos_call::create, EROFS, 1);
  uint16_t handle = 0;
  EXPECT_EQ(dos_create("NEW.BAT", 0, &handle), dos_write_protected);
  EXPECT_EQ(planned.attempts, 1);
  EXPECT_FALSE(exists_entry("NEW.BAT"));
}

TEST_F(DosRetry, EveryKindOfCallGoesThroughTheSeam) {
  script.answers[0] = answer_retry;
  uint16_t handle = 0;
  // Opened before any fault is planned and shared by the cases below, whose order matters: the
  // write puts four bytes in the file, the seek goes back to its start, and the read then finds
  // those four again.
  ASSERT_EQ(dos_create("OUT.TXT", 0, &handle), dos_ok);
  uint8_t buffer[4] = {'a', 'b', 'c', 'd'};
  const struct {
    dos_call call;
    uint16_t (*run)(uint16_t handle, uint8_t* buffer);
  } calls[] = {
      {dos_call::find_first,
       [](uint16_t, uint8_t*) {
         find_block block{};
         return dos_find_first("*.TXT", 0, &block);
       }},
      {dos_call::open,
       [](uint16_t, uint8_t*) {
         uint16_t other = 0;
         const uint16_t status = dos_open("ANY.TXT", dos_read_access, &other);
         dos_close(other);
         return status;
       }},
      {dos_call::write,
       [](uint16_t h, uint8_t* b) {
         uint16_t d = 0;
         return dos_write(h, b, 4, &d);
       }},
      {dos_call::seek,
       [](uint16_t h, uint8_t*) {
         uint32_t p = 0;
         return dos_seek(h, 0, dos_seek_start, &p);
       }},
      {dos_call::read,
       [](uint16_t h, uint8_t* b) {
         uint16_t d = 0;
         return dos_read(h, b, 4, &d);
       }},
      {dos_call::get_file_stamp,
       [](uint16_t h, uint8_t*) {
         file_stamp s{};
         return dos_get_file_stamp(h, &s);
       }},
      {dos_call::set_file_stamp,
       [](uint16_t h, uint8_t*) {
         file_stamp s{};
         // Only the setting is planned to fail, so this call supplies the file's own stamp
         // undisturbed.
         dos_get_file_stamp(h, &s);
         return dos_set_file_stamp(h, &s);
       }},
      {dos_call::chdir, [](uint16_t, uint8_t*) { return dos_chdir("."); }},
  };
  for (const auto& c : calls) {
    // Going back to zero also makes the hook take answers[0], the retry, again.
    script.calls = 0;
    script.answers[0] = answer_retry;
    plan_fault(c.call, ENXIO, 1);
    EXPECT_EQ(c.run(handle, buffer), dos_ok) << int(c.call);
    EXPECT_EQ(planned.attempts, 2) << int(c.call);
    EXPECT_EQ(script.calls, 1) << int(c.call);
  }
  // Apart from the table because find_next needs a search already begun. ANY.TXT from SetUp and
  // OUT.TXT from this test both match, so there is a second file to deliver.
  find_block found{};
  ASSERT_EQ(dos_find_first("*.TXT", 0, &found), dos_ok);
  script.calls = 0;
  plan_fault(dos_call::find_next, ETIMEDOUT, 1);
  EXPECT_EQ(dos_find_next(&found), dos_ok);
  EXPECT_EQ(script.calls, 1);

  script.calls = 0;
  // Comes last because closing ends the handle that the other cases use.
  plan_fault(dos_call::close, EIO, 1);
  EXPECT_EQ(dos_close(handle), dos_ok);
  EXPECT_EQ(planned.attempts, 2);
  EXPECT_EQ(dos_close(handle), dos_invalid_handle) << "closed once, for good";
  EXPECT_EQ(file_bytes("OUT.TXT"), "abcd");
}

// The real thing: a read-only mount is a write-protected disk. The hook makes it writable and
// answers retry, as a user would after sliding the tab back.
ScratchMount* to_make_writable = nullptr;

TEST_F(DosRetry, AReadOnlyMountIsAWriteProtectedDiskUntilRemedied) {
  ScratchMount disk(root + "/DISK", "ro,size=64k");
  if (!disk.mounted()) GTEST_SKIP() << mount_skip::reason();
  uint16_t handle = 0;
  dos_set_critical_error_hook(nullptr);
  EXPECT_EQ(dos_create("DISK\\NEW.BAT", 0, &handle), dos_write_protected);

  // The hook is a lambda without captures, so it reaches the mount through this global, which is
  // good only while disk is in scope.
  to_make_writable = &disk;
  dos_set_critical_error_hook([] {
    ++script.calls;
    // If the remount fails the answer is fail, so the create returns its error instead of asking
    // again and again.
    return to_make_writable->remount("rw,size=64k") ? answer_retry : answer_fail;
  });
  ASSERT_EQ(dos_create("DISK\\NEW.BAT", 0, &handle), dos_ok);
  EXPECT_EQ(script.calls, 1);
  dos_close(handle);
  EXPECT_TRUE(exists_entry("DISK/NEW.BAT"));
}

TEST_F(DosRetry, TerminateEndsTheProgramWithItsStatus) {
  // The statement runs in a child process, so the hook and the planned fault set there do not
  // reach this process, while the file it creates does. Status 100 would show that the write had
  // returned.
  EXPECT_EXIT(
      {
        dos_set_critical_error_hook([] { return answer_terminate; });
        plan_fault(dos_call::write, EIO, 1);
        uint16_t handle = 0;
        dos_create("OUT.TXT", 0, &handle);
        uint8_t byte = 'x';
        uint16_t done = 0;
        dos_write(handle, &byte, 1, &done);
        _exit(100);  // not reached
      },
      testing::ExitedWithCode(exit_terminated), "");
  EXPECT_EQ(file_bytes("OUT.TXT"), "") << "the failed write was not made";
}

}  // namespace
