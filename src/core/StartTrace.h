#pragma once

// Where the time of a start goes: with VELLUM_TRACE_START set, each mark prints
// one line on the standard error, "vellum-trace: <ms> <what>", the milliseconds
// counted from the first mark of the run (the start of main). Without the
// variable a mark costs one test of a flag.
namespace StartTrace {

void mark(const char *what);

} // namespace StartTrace
