#pragma once

#include "app/tom/wpisy.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;

// The two dialogs of the manual table entries: the page range ("NR") and the binder, group
// or file number. Each closes with a value, "" for back to the automatic value, or nothing
// when cancelled.
namespace tkm::okna_wpisow {

// "Numer NR", 380 pixels wide; controls "nr-pole", "nr-wielokrotny", "nr-auto", "nr-anuluj",
// "nr-zapisz" and the error line "nr-blad".
class OknoNr : public QDialog
{
    Q_OBJECT
public:
    OknoNr(const wpisy::OknoNr &start, QWidget *rodzic = nullptr);
    const std::optional<QString> &wynik() const { return wynikOkna; }

private:
    void _zapisz();

    QLineEdit *pole = nullptr;
    QLabel *blad = nullptr;
    std::optional<QString> wynikOkna;
};
std::optional<QString> zapytajNr(QWidget *rodzic, const wpisy::OknoNr &start);

// The binder, group or file-number dialog, 420 pixels wide; controls "{klucz}-pole",
// "{klucz}-wielokrotny", "{klucz}-auto", "{klucz}-anuluj", "{klucz}-zapisz", "{klucz}-blad".
class OknoWpisu : public QDialog
{
    Q_OBJECT
public:
    OknoWpisu(const wpisy::OknoWpisu &start, QWidget *rodzic = nullptr);
    const std::optional<QString> &wynik() const { return wynikOkna; }

private:
    void _zapisz();

    bool tylkoLiczba = false;
    QLineEdit *pole = nullptr;
    QLabel *blad = nullptr;
    std::optional<QString> wynikOkna;
};
std::optional<QString> zapytajWpis(QWidget *rodzic, const wpisy::OknoWpisu &start);

} // namespace tkm::okna_wpisow
