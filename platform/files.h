// Files and devices named by the operating system's bytes. Every outcome is one of the program's
// codes (io_codes.h); a wait that a signal cuts short reports Interrupted.
#pragma once

#include <string_view>

// ReadNoWait opens for reading without waiting for a writer (a named pipe has none yet); the
// reads that follow wait as with Read.
enum class FileAccess : unsigned char { Read, ReadNoWait, CreateOrEmpty, CreateNew, AppendAtEnd };

// Opens `path` (NUL-terminated); 0 with `fd` set, Interrupted, or the code of the refusal. A
// directory is refused with AccessDenied.
int FileOpen(const char* path, FileAccess access, int& fd);
// Up to `capacity` bytes: the count, 0 at the end, Interrupted, or -IoCode::ReadPastEnd.
int FileRead(int fd, char* buffer, int capacity);
// Writing is raw: WriteAll (write_all.h).
// 0 or IoCode::DiskWrite when the system reports that written data was lost.
int FileClose(int fd);

// Whether the two names, or the open file and the name, lead to the same file.
bool NamesSameFile(const char* first, const char* second);
bool NamesOpenFile(int fd, const char* path);
