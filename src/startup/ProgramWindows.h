#pragma once
// Puts every window of the program into the table of windows that can be opened by name,
// installs the owner of the global objects and gives the windows their design font. Called once
// at the program's start (and by each test program's main), after the application object is
// made. A new window gets its one line here.
namespace ProgramWindows {

void Register();

} // namespace ProgramWindows
