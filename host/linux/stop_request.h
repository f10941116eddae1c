// Ending the program from a signal: SIGTERM, SIGINT and SIGHUP only raise a flag that the loop
// and the loading steps read, so the ordinary shutdown (sound closed, gamma restored) runs.
#pragma once

namespace skv {

void InstallStopSignals();
bool StopRequested();
// Raised by the signals, and by the program itself (Escape, a closed window, the frame limit).
void RequestStop();

}  // namespace skv
