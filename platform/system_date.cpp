#include "platform/system_date.h"

#include <cstdint>
#include <ctime>

// localtime's year runs to INT_MAX + 1900: counted wide, then held to what a 32-bit year (and an
// age taken from it) can carry.
int CurrentYear() {
  time_t now = time(nullptr);
  struct tm local;
  if (localtime_r(&now, &local) == nullptr) return 1900;
  int64_t year = static_cast<int64_t>(local.tm_year) + 1900;
  if (year > INT32_MAX) return INT32_MAX;
  return year < 0 ? 0 : static_cast<int>(year);
}
