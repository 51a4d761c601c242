// The machine's stand-ins: the timer tick count, the fixed byte, the divide-fault trap, the
// host's time-slice release and the processor class.
#pragma once

// Starts the tick count, installs the run-time's own divide-fault handler (run-time error 200)
// and measures the processor class.
void MachineStart();
