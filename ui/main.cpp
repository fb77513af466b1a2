// The program's entry: the run folder becomes the current directory, then
// the main frame is built (Retry/Cancel on a class-library exception), shown
// and run until it closes.

#include "platform/os/Files.h"
#include "platform/ui/IApplication.h"
#include "ui/frame/Orvella.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
  // Where the user started the program: the first Open looks there.
  os::noteStartDirectory(os::currentDirectory());
  // Filters and "orvmain.ini" are looked up in the current directory: they
  // are always those beside the program, never those of wherever it was
  // started from (a folder of downloads with a "*.fil" in it, say).
  const std::string folder = programFolder();
  if (folder.empty() || ::chdir(folder.c_str()) != 0)
    std::fprintf(stderr, "orvmain: cannot change to the program's folder \"%s\"\n", folder.c_str());
  IApplication::current().setArgs(argc, argv);
  runMainFrame();
  return 0;
}
