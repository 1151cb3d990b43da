/*
 * Reports a broken contract on stderr, flushing before the abort, which need not write out
 * buffered output.
 */
#include "platform/core/contract.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void ContractBroken(const char* condition, const char* message, const char* file, int line) {
  std::fprintf(stderr, "engine contract broken: %s (%s at %s:%d)\n", message, condition, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace platform
