#pragma once

#include "app/project/dane_projektu.h"

#include <QChar>
#include <QList>
#include <QString>

#include <optional>

// What the project data form holds and checks, apart from the widgets that show it: the
// fields' texts and flags, their input filters and validators, and the record they make.
namespace tkm::formularz_danych {

// The form's fields as the user edits them.
struct Pola
{
    QString numer;
    QString projekt;
    QString instalacja;
    QString wykonawca;
    QString wykonal;
    QString data;
    QString maxDlugosc;
    QString separator;
    bool liczPrzekladka = true;
    bool drukDwustronny = false;
    bool dataWStopce = false;
    bool autoPrzekladka = false;
    bool autoRezerwowe = false;
    QString wykluczenia;
};

// The form filled from a record; a blank date starts as today's.
Pola polaStartowe(const dane_projektu::DaneProjektu &dane);

// Validators: the message shown under the field, none when the text is acceptable.
std::optional<QString> wymagane(const QString &tekst);
std::optional<QString> walidujDate(const QString &tekst);
std::optional<QString> walidujLimit(const QString &tekst);

// One field's complaint, by the field's identifier.
struct BladPola
{
    QString pole;
    QString komunikat;

    bool operator==(const BladPola &) const = default;
};
// Every complaint of the form, in field order; empty when it can be saved.
QList<BladPola> bledyPol(const Pola &pola);

// The record the form makes; `start` gives the limit when the limit field does not parse.
dane_projektu::DaneProjektu daneZPol(const Pola &pola, const dane_projektu::DaneProjektu &start);

// Input filters: what a typed or pasted text becomes. A character that is not allowed is
// dropped, a mapped one replaced, and the text cut to its maximum length.
struct FiltrWejscia
{
    enum class Rodzaj { kodInstalacji, data, liczba };
    Rodzaj rodzaj;
    int maksDlugosc;

    // The character as it goes into the field, or none when it is refused.
    std::optional<QChar> znak(QChar c) const;
    QString zastosuj(const QString &tekst) const;
};
// Letters and digits of ASCII, upper-cased, at most 3.
inline constexpr FiltrWejscia filtrInstalacji{FiltrWejscia::Rodzaj::kodInstalacji, 3};
// Digits and "-", at most 10.
inline constexpr FiltrWejscia filtrDaty{FiltrWejscia::Rodzaj::data, 10};
// Digits, at most 3.
inline constexpr FiltrWejscia filtrLimitu{FiltrWejscia::Rodzaj::liczba, 3};

// Field identifiers (object names of the form's controls).
namespace pole {
inline constexpr char numer[] = "numer-projektu";
inline constexpr char projekt[] = "nazwa-projektu";
inline constexpr char instalacja[] = "typ-instalacji";
inline constexpr char wykonawca[] = "wykonawca";
inline constexpr char wykonal[] = "wykonal";
inline constexpr char data[] = "data-projektu";
inline constexpr char maxDlugosc[] = "max-dlugosc";
inline constexpr char wykluczenia[] = "wyklucz-foldery";
} // namespace pole

} // namespace tkm::formularz_danych
