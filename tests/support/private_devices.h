// Runs that hand a program a device as a file (/dev/null, /dev/full). As root they run in a
// private mount namespace whose /dev is a fresh tmpfs holding device nodes of its own, so a
// regression that removes, replaces or truncates the named file cannot touch the machine's
// devices. A runner that is not root cannot harm them anyway, and runs as it is.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Whether runs can be protected here: false as root where mount namespaces are not allowed.
bool PrivateDevicesUsable();

// The command to put first in RunOptions::Prefix (empty when not root). When the namespace
// cannot be set up the program is not started and the run ends with PrivateDevicesFailed; when
// the program has removed or replaced one of the nodes, the run ends with PrivateDevicesChanged.
// Otherwise the run ends with the program's own code.
std::vector<std::string> PrivateDevicesPrefix();
constexpr int PrivateDevicesFailed = 125;
constexpr int PrivateDevicesChanged = 124;

// `body` in a child process with the private /dev (as root); its return value, or one of the
// two codes above, or 128 + the signal that ended the child.
int RunWithPrivateDevices(const std::function<int()>& body);
