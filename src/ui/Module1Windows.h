#pragma once
// The window-related shared routines: centring, screen coordinates in twips, file-dialog
// filters and copying a control's place. (Visibility by name: services/Module1Visibility.h.)
#include "services/Module1Visibility.h"

#include <QString>

class QWidget;
class QFileDialog;

namespace Module1 {

// Centres the window on the primary screen, then gives it the program's back colour.
void CenterForm(QWidget* form);

// X and Y, twips inside the form's client area, become screen coordinates in twips.
void ClientToScreenTwips(QWidget* form, float& X, float& Y);

// Appends one entry to a filter in the "description (pattern)|pattern" notation:
// "" + ("Master Group Files", "*.grp") gives "Master Group Files (*.grp)|*.grp".
QString AddDialogFilter(const QString& filter, const QString& description, const QString& pattern);
// The same entry appended to a file dialog's name filters.
void AddDialogFilter(QFileDialog* dialog, const QString& description, const QString& pattern);
// The name filters of a filter in the "|" notation, for a QFileDialog.
QStringList DialogNameFilters(const QString& filter);

// Cuts every signal of the form's controls to the form. A form's destructor calls it first:
// while the base class destroys the controls, the focused one still reports its focus loss, and
// the form's handler would then run on a half-destroyed form.
void ReleaseControlSignals(QWidget* form);

// The destination takes the source's Top, Left, Width and Height.
void CopyControlRect(QWidget* source, QWidget* destination);
// The destination takes the source's Top and Left (note the order of the arguments).
void CopyControlPosition(QWidget* destination, QWidget* source);

} // namespace Module1
