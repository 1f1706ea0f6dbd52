#pragma once
// Puts every window of the program into the table of windows that can be opened by name, and
// installs the owner of the global objects. Called once at the program's start (and by each test
// program's main). A new window gets its one line here.
namespace ProgramWindows {

void Register();

} // namespace ProgramWindows
