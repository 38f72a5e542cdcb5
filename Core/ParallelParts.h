#pragma once
// Work split into parts that do not depend on each other, run on several threads.
#include <functional>

// Runs part(0) .. part(parts - 1), each once, on up to `threads` threads, the calling one among
// them: each thread takes the next part nobody has taken. Where no more threads can be had, those
// running do the rest. part must not throw. Returns when every part has run.
void RunParts(int parts, int threads, const std::function<void(int)>& part);
