#pragma once
// Shared routines that need no window: report columns, path and file tests, temporary file
// names and their clean-up, the baud table and the maker's documents folder. (The message-box
// openers live in platform/MessageService.h; the window routines with the UI.)
#include <QString>
#include <cstdint>

namespace Module1 {

// Appends blanks until the text has at least `minLength` characters.
QString PadRight(const QString& text, short minLength);

// The text before the last "/" ("/" itself for a file in the root; "" without any "/").
QString FolderOfPath(const QString& path);
// True when the path names a file that can be opened for reading.
bool FileExists(const QString& path);
// True when the path names an existing file or folder; false for "".
bool PathExists(const QString& path);

// The private temporary folder, "/", the maker's or the program's name, "_yymmdd_hhmmss" of
// the local time, and ".tmp" (data-logger recording) or ".bin" (diagnostic dump). Creates
// nothing; create the file with Paths::createLockedTempFile.
QString TempFileName();
QString TempBinFileName();
// Removes recording files ("Dravo*.tmp") left in the temporary folder by an earlier run; a file
// that a running instance holds is kept. Errors are ignored.
void DeleteTempFiles();

// Baud index 0..4 <-> 9600, 19200, 38400, 57600, 115200; anything else gives 9600 / index 0.
int32_t BaudIndexToRate(short index);
short BaudRateToIndex(int32_t rate);

// The user's documents folder with the maker's folder, made with its whole path when missing;
// "" when the documents folder is unknown. Returned even when it cannot be made.
QString GetDocumentsFolder();

} // namespace Module1
