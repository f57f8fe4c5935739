#pragma once

// Jobs of the main window's start and end whose subjects live elsewhere: the serial
// ports, the shift choice and the daily messages. Each is a routine that its own
// module fills at start-up; an empty one does nothing.

#include <functional>

class frmMain;

namespace StartupJobs {

struct Jobs {
  std::function<void(frmMain&)> openPorts;   // set up and open the serial ports
  std::function<void()> closePorts;          // close them at exit
  std::function<int()> secondPortNumber;     // port number of the second serial port
  std::function<void(frmMain&)> showShift;   // the modal shift choice
  std::function<void()> sendDailySMS;
  std::function<void()> sendDailySMSUserGroup;
  std::function<void()> sendDailyEmail;
};

void SetJobs(Jobs jobs);
// The program's own: the main window's serial ports (set up, opened, closed, the
// second one's number), the shift window frmShift, and the daily messages.
Jobs StandardJobs();
const Jobs& Current();

// The second port's number before the serial ports were set up.
inline constexpr int kInitialSecondPort = 2;

}  // namespace StartupJobs
