/*
 * Sends printing through a replaceable Printer. printer() returns the installed one or, when none
 * is installed, a static DefaultPrinter, and PrintTitleAndText shows any failure in a message box.
 * DefaultPrinter lays out the title, an empty line and the text as plain text in a QTextDocument
 * at 10 points, prints it on the system's default printer, and turns a missing, invalid or failing
 * printer into an error description.
 */
#include "ui/PrintService.h"

#include "platform/MessageService.h"
#include "ui/StdFont.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QTextOption>

namespace PrintService {

namespace {

// The system's default printer, laid out with QTextDocument (long lines wrap at the margin).
class DefaultPrinter : public Printer {
public:
    bool printText(const QString& fontName, const QString& title, const QString& text,
                   QString& error) override {
        // A null info means no default printer is configured.
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            error = QStringLiteral("No default printer is installed.");
            return false;
        }
        QPrinter printer(info, QPrinter::HighResolution);
        if (!printer.isValid()) {
            error = QStringLiteral("The printer \"%1\" is not available.").arg(info.printerName());
            return false;
        }
        printer.setDocName(title);

        QFont font = DesignFonts::font(fontName, 10);
        font.setPointSizeF(10); // the printer's own size; only the face follows the box
        QTextDocument doc;
        doc.setDefaultFont(font);
        QTextOption opt = doc.defaultTextOption();
        // Words longer than a line are also broken, so no text runs past the margin.
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        doc.setDefaultTextOption(opt);
        QString body = text;
        // Windows line ends become single newlines before layout.
        body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        doc.setPlainText(title + QLatin1String("\n\n") + body);
        doc.print(&printer);
        // Errors are only known after print has run, so the state is checked here.
        if (printer.printerState() == QPrinter::Error) {
            error = QStringLiteral("The printer \"%1\" reported an error.").arg(info.printerName());
            return false;
        }
        return true;
    }
};

DefaultPrinter gDefaultPrinter;
// Null means the static default printer is used.
Printer* gPrinter = nullptr;

} // namespace

void setPrinter(Printer* p) {
    gPrinter = p;
}
Printer* printer() {
    return gPrinter ? gPrinter : &gDefaultPrinter;
}

bool PrintTitleAndText(const QString& fontName, const QString& title, const QString& text) {
    QString error;
    if (printer()->printText(fontName, title, text, error))
        return true;
    // A printer that fails without a description still gets a general message.
    if (error.isEmpty())
        error = QStringLiteral("Printing failed.");
    MessageService::plainMessageBox(error, MessageService::PlainButtons::Ok,
                                    MessageService::PlainIcon::Exclamation,
                                    QStringLiteral("PrinterError"));
    return false;
}

} // namespace PrintService
