#pragma once

// The whole run of the program, from the command line to the end of the message
// loop. Returns the process's exit status: 0 after a normal run, 1 when the start
// failed (the learner has been told why), 2 for a wrong command line.
// A prompter installed before the call answers the message boxes; otherwise the
// program shows real dialogs.
int RunProgram(int argc, char *argv[]);
