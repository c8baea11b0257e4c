#include "platform/WorkerThreads.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <mutex>

void KeepLibraryThreadsSingle() {
  // The environment is written once, by the first caller (the main thread at
  // start-up), never while another thread may read it.
  static std::once_flag environment;
  std::call_once(environment, [] {
    setenv("OMP_NUM_THREADS", "1", 1);
    setenv("OMP_WAIT_POLICY", "PASSIVE", 1);
  });
  // A runtime loaded with the program read its environment before main; its
  // thread count is set per thread through its own call.
  using TSetThreads = void (*)(int);
  static const auto setThreads = reinterpret_cast<TSetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
  if (setThreads != nullptr) setThreads(1);
}
