// Provisional: replaced by the full channel implementation.
#include "runtime/text_channel.h"

#include "runtime/io_error.h"

TextChannel Input;
TextChannel Output;

void AssignConsole(TextChannel& channel) { channel.Kind = Binding::TextConsole; }
void Assign(TextChannel& channel, std::string_view) { channel.Kind = Binding::File; }
void Reset(TextChannel& channel) { channel.Mode = ChannelMode::Input; }
void Rewrite(TextChannel& channel) { channel.Mode = ChannelMode::Output; }
void RewriteNew(TextChannel& channel) { channel.Mode = ChannelMode::Output; }
void Append(TextChannel& channel) { channel.Mode = ChannelMode::Output; }
void Close(TextChannel& channel) { channel.Mode = ChannelMode::Closed; }
int32_t ReadInteger(TextChannel&) { return 0; }
int ReadLineBytes(TextChannel&, char*, int) { return 0; }
void SkipLine(TextChannel&) {}
void Write(TextChannel&, std::string_view, int) {}
void WriteNumber(TextChannel&, int64_t, int) {}
void WriteLineEnd(TextChannel&) {}
void FlushAllFiles() {}
