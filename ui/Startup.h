#pragma once

namespace kelvara {

class Tform1;

// Centres the main window on the screen, shows it, activates it and puts the
// keyboard focus in ledtT2.
void showMainWindow(Tform1& form1);

// The program: starts the application,
// shows the main window and dispatches events until Close or the window's
// closing ends it; returns the exit code, 0.
int runKelvara(int& argc, char** argv);

} // namespace kelvara
