// The console's timing: the start-up calibration of its busy pause.
#pragma once

void CalibrateConsoleDelay();
