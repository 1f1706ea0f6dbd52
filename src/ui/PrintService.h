#pragma once
// Printing of the message boxes and the notes editor: a title, one empty line and the text, in
// the box's font, on the default printer. Tests install a double in place of the printer.
#include <QString>

namespace PrintService {

class Printer {
public:
    virtual ~Printer() = default;
    // Prints; on failure returns false and leaves a description in `error`.
    virtual bool printText(const QString& fontName, const QString& title, const QString& text,
                           QString& error) = 0;
};

// Installs a printer (not owned); nullptr restores the system's default printer.
void setPrinter(Printer* printer);
Printer* printer();

// Prints the title, an empty line and the text. A failure shows the plain "PrinterError" box
// with the description and returns false.
bool PrintTitleAndText(const QString& fontName, const QString& title, const QString& text);

class ScopedPrinter {
public:
    explicit ScopedPrinter(Printer* p) : previous_(printer()) { setPrinter(p); }
    ~ScopedPrinter() { setPrinter(previous_); }
    ScopedPrinter(const ScopedPrinter&) = delete;
    ScopedPrinter& operator=(const ScopedPrinter&) = delete;

private:
    Printer* previous_;
};

} // namespace PrintService
