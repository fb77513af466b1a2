/* A module whose loading leaves a mark: its constructor creates the file
   that the environment variable MARK_VARIABLE names (nothing without it).
   It exports no filter entry points, so a program that loads it as a
   filter skips it after the load. */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void leaveMark(void) {
  const char* path = getenv(MARK_VARIABLE);
  if (!path || !*path) return;
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) close(fd);
}
