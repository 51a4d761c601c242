// The key strings of the terminal's own description, by capability name, for the key decoder's
// table.
#pragma once

#include "common/keys.h"

// Fills the decoder's table with the description's strings that start with Esc.
void LoadTerminalKeys(KeyDecoder& decoder);
