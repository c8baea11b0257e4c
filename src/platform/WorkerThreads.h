// Keeps the libraries the game links from running worker thread teams. The
// synthesiser library parallelises with OpenMP; its workers start, spin and
// wake on every audio block although one thread does the work sooner.
#pragma once

// Sets the OpenMP environment (one thread, passive waiting) for runtimes
// that start after this call, and asks the runtime already loaded for one
// thread in the parallel regions of the calling thread. Call it once on
// every thread that calls into such a library, before the first call.
void KeepLibraryThreadsSingle();
