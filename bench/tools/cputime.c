/* cputime -o FILE COMMAND [ARGS...]: runs COMMAND and writes its user +
 * system CPU seconds, its waited-for children included, to FILE with
 * microseconds. GNU time's %U and %S keep only hundredths, which on a short
 * run is a large share of the figure. Exits with the command's status. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 4 || strcmp(argv[1], "-o") != 0) {
    fprintf(stderr, "usage: cputime -o FILE COMMAND [ARGS...]\n");
    return 2;
  }
  pid_t child = fork();
  if (child < 0) {
    perror("cputime: fork");
    return 2;
  }
  if (child == 0) {
    execvp(argv[3], argv + 3);
    fprintf(stderr, "cputime: cannot run %s: %s\n", argv[3], strerror(errno));
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) < 0) {
    perror("cputime: wait4");
    return 2;
  }
  FILE* out = fopen(argv[2], "w");
  if (!out) {
    fprintf(stderr, "cputime: cannot write %s: %s\n", argv[2], strerror(errno));
    return 2;
  }
  const double seconds = (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  fprintf(out, "%.6f\n", seconds);
  fclose(out);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
