#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;

// Building blocks shared by the small dialogs: renaming, project data, manual entries, the
// overwrite question and the print volume's confirmation.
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
// The closing row of a yes/no dialog, 8 pixels below `uklad`'s content and to the right:
// "Anuluj", which rejects, and the default `tekst` button, returned for the caller to connect.
QPushButton *anulujIWykonaj(QDialog *okno, QBoxLayout *uklad, const QString &tekst,
                            const QString &identyfikatorAnuluj, const QString &identyfikatorWykonaj);

} // namespace tkm::okna
