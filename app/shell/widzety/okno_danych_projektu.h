#pragma once

#include "app/project/dane_projektu.h"

#include <QDate>
#include <QDialog>
#include <QHash>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Dane projektu": the project's title data and options in one form. From 760 pixels of window
// width the title fields and the settings stand side by side, below that one under the other.
namespace tkm::okno_danych_projektu {

class OknoDanychProjektu : public QDialog
{
    Q_OBJECT
public:
    // The layout follows the width of `rodzic`'s window when the dialog is made.
    OknoDanychProjektu(const dane_projektu::DaneProjektu &daneStartowe, QWidget *rodzic = nullptr);
    const std::optional<dane_projektu::DaneProjektu> &wynik() const { return wynikOkna; }

private:
    QWidget *_polaTytulowe();
    QWidget *_polaUstawien();
    QLineEdit *_pole(QWidget *kolumna, const QString &etykieta, const char *identyfikator,
                     const QString &tekst, const QString &pomoc);
    QPlainTextEdit *_poleWielowierszowe(QWidget *kolumna, const QString &etykieta, const char *identyfikator,
                                        const QString &tekst, const QString &pomoc, int minWierszy,
                                        int maxWierszy);
    QCheckBox *_pole(QWidget *kolumna, const QString &tekst, const QString &drugiWiersz,
                     const char *identyfikator, bool zaznaczone);
    void _wybierzDate();
    void _zapisz();

    dane_projektu::DaneProjektu daneStartowe;
    QHash<QString, QWidget *> pola; // by identifier
    QHash<QString, QLabel *> bledy; // error line of each field, by the field's identifier
    QPushButton *kropka = nullptr;  // the separator chips
    QPushButton *podkreslnik = nullptr;
    std::optional<dane_projektu::DaneProjektu> wynikOkna;
};

std::optional<dane_projektu::DaneProjektu> zapytaj(QWidget *rodzic,
                                                   const dane_projektu::DaneProjektu &daneStartowe);

// The small calendar: the date picked, none when cancelled. Offers 2000-01-01 to 2100-01-01.
std::optional<QDate> wybierzDate(QWidget *rodzic, const QDate &poczatkowa);

} // namespace tkm::okno_danych_projektu
