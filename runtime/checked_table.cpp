/*
 * Raises the range error at the return address, which lies in the indexing code.
 */
#include "runtime/checked_table.h"

#include "runtime/io_error.h"
#include "runtime/run_end.h"

void RangeCheckFailed() {
  RunTimeErrorAt(RunTimeCode::RangeCheck, __builtin_return_address(0));
}
