/*
 * Finds how many descriptors the process may open and how many clients that leaves room for.
 */
#include "DescriptorLimit.h"

#include <sys/resource.h>

#include <algorithm>

namespace kronvel {

std::size_t RaiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
    return 0;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    // If the raise is refused, limit keeps the old soft value, which is still in force.
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
      limit = raised;
  }
  return limit.rlim_cur == RLIM_INFINITY ? static_cast<std::size_t>(-1)
                                         : static_cast<std::size_t>(limit.rlim_cur);
}

std::size_t ClientsWithin(std::size_t openFiles, std::size_t wanted) {
  // This guards the unsigned subtraction below from wrapping; one client is still let in, if any
  // is wanted.
  if (openFiles <= kReservedDescriptors)
    return std::min<std::size_t>(wanted, 1);
  return std::min(wanted, openFiles - kReservedDescriptors);
}

}  // namespace kronvel
