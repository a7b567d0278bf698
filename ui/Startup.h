#pragma once

#include <QString>

#include <cstdio>

namespace kelvara {

class AppServices;
class Tform1;

// Centres the main window on the screen, shows it, activates it and puts the
// keyboard focus in ledtT2.
void showMainWindow(Tform1& form1);

// A command line the window cannot start from: the line on `err` (a terminal,
// if there is one) and in the error box (a desktop launch has none); returns
// the exit status, 2.
int reportStartupProblem(const QString& problem, AppServices& services, std::FILE* err);

// The program: answers --help and --version without a display; otherwise
// starts the application, shows the main window (writing into the folder the
// command line names, if any) and dispatches events until Close or the
// window's closing ends it. Returns the exit status: 0, or 2 when the command
// line cannot be followed.
int runKelvara(int& argc, char** argv);

} // namespace kelvara
