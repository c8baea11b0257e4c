// The program: reads the command line, creates the long-lived objects in
// their fixed order, runs the frame loop and reports errors. Returns the
// exit code: 0 after a normal end, 1 after an error, 2 for a bad command line.
#pragma once

int GameMain(int argc, const char* const* argv);
