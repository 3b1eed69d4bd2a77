#pragma once

// The heap of the program's own process, which also runs the web engine's browser
// side, its compositor and its network service on many threads. Each page switch
// allocates and frees blocks of every size there (a page's markup and script
// texts, the engine's messages); with the C library's defaults the freed space
// stays scattered over a heap per thread, and the process grows over a long
// session. Called once at the start, before the engine's threads exist.
namespace EngineHeap {

// Blocks from LargeBlockBytes up are mapped on their own and returned to the
// system when freed, at every size (the default raises that limit to the size of
// the largest block freed so far, so a session's large pages end up scattered in
// the heap); and the threads share two heaps instead of one heap per thread.
void apply();

constexpr int LargeBlockBytes = 256 * 1024;
constexpr int Heaps = 2;

} // namespace EngineHeap
