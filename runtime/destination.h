// The output path: where a channel's bytes go. Output has three verbs: put bytes into a
// destination's buffer, flush a destination, and the platform's raw write (WriteAll). The
// destinations of the devices live in one fixed table, filled at start by the console's
// registration before any channel is bound to them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/line_end.h"

struct Destination;

// The one writer of a kind of destination: hands on `bytes` (the destination's buffered bytes,
// or a write that does not fit them); 0 or IoCode::DiskWrite.
using DestinationWriter = int (*)(Destination& to, std::string_view bytes);

// Where output goes: the buffer that writes are copied into and the writer that hands them on.
// Files and the standard output: their bytes as they are (WriteBytesAsTheyAre), or as glyphs when
// the descriptor is a terminal that the console does not draw (the console's writer); the text
// console and the console device on a terminal: the console's writers, with no buffer.
struct Destination {
  char* Bytes = nullptr;
  int End = 0;
  int Capacity = 0;      // 0: every write goes to the writer at once
  int Fd = 0;            // set with the writer
  bool Refused = false;  // a write was refused: nothing more goes out, so what went is a prefix
  LineEndFold LineEnd;   // the glyph writer's CR, kept between writes
  DestinationWriter Writer = nullptr;
};

// Puts the bytes into the buffer, flushing it each time it is full; a destination with no
// buffer gets them at once. 0 or IoCode::DiskWrite. After a refusal the destination takes
// nothing more and holds nothing: what reached it is an exact prefix of what was meant.
int Put(Destination& to, std::string_view bytes);
// Hands on what the buffer holds; 0 or IoCode::DiskWrite.
int Flush(Destination& to);
// The writer of bytes as they are: the platform's WriteAll on the destination's descriptor.
int WriteBytesAsTheyAre(Destination& to, std::string_view bytes);

// A file open for output: its buffer, and its writer by whether the descriptor is a terminal.
Destination FileDestination(char* bytes, int capacity, int fd);

// What a channel is bound to: nothing, a file (with a destination of its own), or one of the
// devices of the fixed table: the process's own streams (the run's first channels, before the
// console starts), the standard streams named by the empty name, the text console and the
// console device "CON".
enum class Binding : uint8_t {
  None,
  File,
  ProcessStreams,
  StandardStreams,
  TextConsole,
  ConsoleDevice
};

// A line input: fills `bytes` with the next line and its end, at most `capacity` bytes; the
// count, 0 at the end of the input.
using LineReader = int (*)(char* bytes, int capacity);

// A device of the table: where its output goes and where its input comes from.
struct ChannelDevice {
  Destination* Out = nullptr;
  LineReader ReadLine = nullptr;   // null: the standard input's bytes as they come
  bool ReadsStandardInput = true;  // its bytes are those of the process's standard input
  bool Screen = false;             // reports no failure: a refused write loses that text only
};

// Accepts a channel's binding to the device, and has the standard output flushed before the
// standard input is read when the device reads it. Before the console has registered its devices
// only the process's streams may be: a channel bound to one of the console's would keep a
// destination that the registration replaces, so that ends the process loudly.
void AcceptBinding(Binding device);
// The device of a binding other than None or File.
const ChannelDevice& DeviceOf(Binding device);

// The console's devices, registered by the console in one call at its start: the line inputs,
// the writers of the text console and the console device (null: both write to the standard
// output, for the screen with no terminal), whether the standard output leads to the console's
// terminal, the writer of text for a terminal that the console does not draw, and what brings
// the terminal up to date before a file is opened or read (either may wait: a named pipe).
struct ConsoleDevices {
  LineReader ReadTextConsole = nullptr;
  LineReader ReadConsoleDevice = nullptr;
  DestinationWriter WriteTextConsole = nullptr;
  DestinationWriter WriteConsoleDevice = nullptr;
  bool LinesFromStandardInput = false;  // no terminal: the line inputs read the standard input
  bool StandardOutputIsConsole = false;
  DestinationWriter TerminalTextWriter = nullptr;
  void (*BeforeFileWait)() = nullptr;
};
void RegisterConsole(const ConsoleDevices& devices);

// The standard output's buffer, shared by every device that writes to the standard output.
Destination& StandardOutputDestination();
// What may wait (a file's open or read, a named pipe) comes after what was written before it
// is out or shown: the standard output flushed and the terminal brought up to date.
void FlushBeforeWait();
