#include "platform/machine.h"

void MachineStart() {}
