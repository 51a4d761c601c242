// Files and devices named by the operating system's bytes. Every outcome is one of the program's
// codes (io_codes.h); a wait that a signal cuts short reports Interrupted.
#pragma once

#include <climits>
#include <string_view>

// Room for the longest name the operating system takes, its closing NUL included. A name is
// handed over as its exact bytes; a longer one is refused as a path not found, never cut.
constexpr int OsNameCapacity = PATH_MAX;

// ReadNoWait opens for reading without waiting for a writer (a named pipe has none yet); the
// reads that follow wait as with Read. CreateOrKeep opens for writing, creating a missing file and
// keeping the bytes of an existing one, so that it can be looked at before FileCutToEmpty.
enum class FileAccess : unsigned char {
  Read,
  ReadNoWait,
  CreateOrEmpty,
  CreateOrKeep,
  CreateNew,
  AppendAtEnd
};

// Opens `path` (NUL-terminated); 0 with `fd` set, Interrupted, or the code of the refusal, always
// one of an open's (2 to 5, or FileExists): a directory, a socket or a device with no driver is
// refused with AccessDenied.
int FileOpen(const char* path, FileAccess access, int& fd);
// Cuts an open file to length 0 in place; a named pipe or a device has no length to cut. 0 or
// the code of the refusal.
int FileCutToEmpty(int fd);
// Up to `capacity` bytes: the count, 0 at the end, Interrupted, or -IoCode::ReadPastEnd.
int FileRead(int fd, char* buffer, int capacity);
// Writing is raw: WriteAll (write_all.h).
// 0 or IoCode::DiskWrite when the system reports that written data was lost.
int FileClose(int fd);

// A file as the system knows it (its device and inode), whatever name or descriptor reaches it.
// Known is false where nothing could be asked: no such file, a closed descriptor.
struct FileIdentity {
  unsigned long long Device = 0;
  unsigned long long Inode = 0;
  bool Known = false;
  bool Regular = false;  // a regular file, not a device, pipe or socket
};
FileIdentity IdentityOfOpen(int fd);
// The file that `path` (NUL-terminated) leads to, through every link.
FileIdentity IdentityOfName(const char* path);
inline bool SameFile(const FileIdentity& first, const FileIdentity& second) {
  return first.Known && second.Known && first.Device == second.Device &&
         first.Inode == second.Inode;
}

// Whether the two open files are the same file.
bool OpenFilesSame(int first, int second);
// The same, or one device reached through two nodes (the terminal as /dev/tty and as its own
// name, told apart by the device the terminal itself names): where a line written to both would
// be read twice.
bool OpenFilesSameOrOneDevice(int first, int second);
