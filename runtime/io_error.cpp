#include "runtime/io_error.h"

#include <cerrno>

#include "runtime/system.h"

namespace {
int InOutRes = 0;
}

void SetIoError(int code) {
  if (InOutRes == 0) InOutRes = code;
}

int PendingIoError() {
  return InOutRes;
}

int IOResult() {
  int code = InOutRes;
  InOutRes = 0;
  return code;
}

[[gnu::noinline]] void RequireIo() {
  if (InOutRes != 0) {
    int code = IOResult();
    RunErrorAt(code, __builtin_return_address(0));
  }
}

int IoCodeFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return IoCode::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return IoCode::PathNotFound;
    case EMFILE:
    case ENFILE:
      return IoCode::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
      return IoCode::AccessDenied;
    case EEXIST:
      return IoCode::FileExists;
    default:
      return IoCode::DiskWrite;
  }
}
