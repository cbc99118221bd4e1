// Runs a program as the terminal's foreground job in a process group of its own, as a shell
// with job control does, so that a stop signal really stops it. The shell of a tmux pane has no
// job control: a program it starts is in an orphaned process group, where the system discards
// stop signals. This parent waits through the child's stops and ends with its status (128 + n
// after signal n).
//
//   foreground_job program [arguments...]

#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: foreground_job program [arguments...]\n");
    return 2;
  }
  signal(SIGTTOU, SIG_IGN);  // to take the terminal back once the child has ended
  const pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    signal(SIGTTOU, SIG_DFL);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  setpgid(child, child);
  tcsetpgrp(STDIN_FILENO, child);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  tcsetpgrp(STDIN_FILENO, getpgrp());
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}
