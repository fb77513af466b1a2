#pragma once

// The signals that ask the program to end (SIGTERM, SIGINT, SIGHUP) turned
// into bytes on a pipe, so that the window thread ends the program in its
// own time: the handler only writes the signal's number (one byte) to the
// pipe, which is all it may safely do on whatever thread the signal lands.
// A handler serves one delivery and then gives the signal back its default
// action, so a second one ends a program that no longer answers.
// Catching and releasing: window thread; the pipe's reader: window thread.
namespace os {

// Catches the three signals from now on; the pipe's read end (non-blocking,
// close-on-exec, kept for the whole process), or -1 when no pipe can be made
// (the signals then keep their actions). Again while catching: the same pipe,
// each signal caught anew.
int catchEndSignals();

// The number of the next caught signal that waits in the pipe; 0 when none.
int takeEndSignal();

// The three signals get their default actions again; what the pipe holds stays.
void releaseEndSignals();

}  // namespace os
