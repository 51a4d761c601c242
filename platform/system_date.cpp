#include "platform/system_date.h"

#include <ctime>

int CurrentYear() {
  time_t now = time(nullptr);
  struct tm local;
  if (localtime_r(&now, &local) == nullptr) return 1900;
  return local.tm_year + 1900;
}
