#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;

// Building blocks shared by the small dialogs of renaming, project data and manual entries.
namespace tkm::okna {

// The dialog's heading: an optional icon in the primary colour, 12 pixels, the title (cut
// with an ellipsis when narrow). Also sets the window title.
QWidget *naglowek(QDialog *okno, const QString &tytul, char16_t ikona = 0);

// Small text, wrapped.
QLabel *malyTekst(const QString &tekst, QWidget *rodzic);
// Small text in the accent (primary) colour.
QLabel *tekstAkcentu(const QString &tekst, QWidget *rodzic);
// A field's error line: the error colour, hidden while empty.
QLabel *liniaBledu(QWidget *rodzic);
void pokazBlad(QLabel *linia, const QString &tekst);
// A field's label above it, in small semi-bold capitals as given.
QLabel *etykietaPola(const QString &tekst, QWidget *rodzic);

// A button of the dialog's button row. Enter in a field never presses it by itself.
QPushButton *przycisk(const QString &tekst, const QString &identyfikator, QWidget *rodzic);

} // namespace tkm::okna
