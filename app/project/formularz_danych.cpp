/*
 * Turns a project record into the texts and flags a form edits, checks those texts, and turns them
 * back into a record. polaStartowe fills the fields, FiltrWejscia narrows what is typed into them,
 * bledyPol collects the complaints and daneZPol builds the record. daneZPol checks nothing itself,
 * so a caller that needs valid data has to see an empty bledyPol result first. The limit is parsed
 * by one function for both checking and saving, so the two agree on what counts as a number.
 */
#include "app/project/formularz_danych.h"

#include "app/project/nazwy_plikow.h"

#include <algorithm>

namespace tkm::formularz_danych {

using dane_projektu::DaneProjektu;

Pola polaStartowe(const DaneProjektu &dane)
{
    Pola pola;
    pola.numer = dane.numerProjektu;
    pola.projekt = dane.projekt;
    pola.instalacja = dane_projektu::czyscKodInstalacji(dane.instalacja);
    pola.wykonawca = dane.wykonawca;
    pola.wykonal = dane.wykonal;
    // Only a blank date is replaced. A malformed one goes into the form as it stands, where
    // walidujDate can report it.
    pola.data = dane.data.trimmed().isEmpty() ? dane_projektu::dataDzisiejsza() : dane.data;
    pola.maxDlugosc = QString::number(dane.maxDlugoscPliku);
    pola.separator = nazwy_plikow::poprawnySeparator(dane.separator);
    pola.liczPrzekladka = dane.liczStronyPrzekladka;
    pola.drukDwustronny = dane.drukDwustronny;
    pola.dataWStopce = dane.dataWStopce;
    pola.autoPrzekladka = dane.autoPrzekladka;
    pola.autoRezerwowe = dane.autoRezerwoweNumery;
    pola.wykluczenia = dane_projektu::tekstWykluczen(dane.wykluczoneFoldery);
    return pola;
}

std::optional<QString> wymagane(const QString &tekst)
{
    if (tekst.trimmed().isEmpty())
        return QStringLiteral("Pole wymagane");
    return std::nullopt;
}

std::optional<QString> walidujDate(const QString &tekst)
{
    if (dane_projektu::dataZ(tekst))
        return std::nullopt;
    // The format is right but the calendar has no such day (2026-02-30, month 13): asking for
    // the format again would not tell the user what is wrong.
    const QString &t = tekst;
    // The length test comes first because it keeps t[4] and t[7] within the text.
    const bool wzor = t.size() == 10 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-') &&
                      std::all_of(t.begin(), t.end(), [i = 0](QChar z) mutable {
                          // all_of passes only the character, so the lambda counts positions
                          // itself; 4 and 7 are skipped because the dashes were checked above.
                          const int poz = i++;
                          return poz == 4 || poz == 7 || (z >= QLatin1Char('0') && z <= QLatin1Char('9'));
                      });
    if (wzor)
        return QStringLiteral("Nie ma takiej daty");
    return QStringLiteral("Podaj datę w formacie RRRR-MM-DD");
}

namespace {

// A decimal integer as typed: an optional sign and ASCII digits only.
std::optional<long long> _liczba(const QString &tekst)
{
    const QString t = tekst.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    // Covers blank text as well as a lone sign.
    if (i == t.size())
        return std::nullopt;
    for (qsizetype j = i; j < t.size(); ++j)
        if (t[j] < QLatin1Char('0') || t[j] > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    // The digits are already verified, so a failure here means the number exceeds long long.
    const long long n = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace

std::optional<QString> walidujLimit(const QString &tekst)
{
    const std::optional<long long> n = _liczba(tekst);
    if (!n)
        return QStringLiteral("Podaj liczbę znaków");
    // Both ends are allowed: 20 and 250 pass, 19 and 251 do not. "-5" parses, so it gets this
    // message and not the one above.
    if (*n < 20 || *n > 250)
        return QStringLiteral("Zakres 20–250");
    return std::nullopt;
}

QList<BladPola> bledyPol(const Pola &pola)
{
    QList<BladPola> bledy;
    // Adds an entry only when there is a message, so the order of the calls below is the order of
    // the result.
    const auto sprawdz = [&bledy](const char *pole, const std::optional<QString> &komunikat) {
        if (komunikat)
            bledy.append({QLatin1String(pole), *komunikat});
    };
    sprawdz(pole::projekt, wymagane(pola.projekt));
    sprawdz(pole::wykonawca, wymagane(pola.wykonawca));
    sprawdz(pole::wykonal, wymagane(pola.wykonal));
    sprawdz(pole::data, walidujDate(pola.data));
    sprawdz(pole::maxDlugosc, walidujLimit(pola.maxDlugosc));
    return bledy;
}

DaneProjektu daneZPol(const Pola &pola, const DaneProjektu &start)
{
    // Starts from defaults, not from `start`: a field that is not assigned below does not carry
    // over from the old record.
    DaneProjektu dane;
    dane.numerProjektu = pola.numer.trimmed();
    dane.projekt = pola.projekt.trimmed();
    dane.instalacja = dane_projektu::czyscKodInstalacji(pola.instalacja);
    dane.wykonawca = pola.wykonawca.trimmed();
    dane.wykonal = pola.wykonal.trimmed();
    dane.data = pola.data.trimmed();
    // The range is not checked here: 300 would go into the record as 300. Only text that is no
    // number falls back to `start`.
    const std::optional<long long> limit = _liczba(pola.maxDlugosc);
    dane.maxDlugoscPliku = limit ? static_cast<int>(*limit) : start.maxDlugoscPliku;
    dane.separator = pola.separator;
    dane.liczStronyPrzekladka = pola.liczPrzekladka;
    dane.drukDwustronny = pola.drukDwustronny;
    dane.dataWStopce = pola.dataWStopce;
    dane.autoPrzekladka = pola.autoPrzekladka;
    dane.autoRezerwoweNumery = pola.autoRezerwowe;
    dane.wykluczoneFoldery = dane_projektu::wzorceWykluczen(pola.wykluczenia);
    return dane;
}

std::optional<QChar> FiltrWejscia::znak(QChar c) const
{
    const bool cyfra = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    switch (rodzaj) {
    case Rodzaj::kodInstalacji:
        if (cyfra || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return c;
        // Shifts the letter by the distance between the cases, so "k" becomes "K". Letters outside
        // ASCII, such as "ą", are refused, not mapped.
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            return QChar(c.unicode() - u'a' + u'A');
        return std::nullopt;
    case Rodzaj::data:
        if (cyfra || c == QLatin1Char('-'))
            return c;
        return std::nullopt;
    case Rodzaj::liczba:
        if (cyfra)
            return c;
        return std::nullopt;
    }
    return std::nullopt;
}

QString FiltrWejscia::zastosuj(const QString &tekst) const
{
    QString wynik;
    for (const QChar c : tekst) {
        // The limit counts accepted characters, not those read: with filtrInstalacji "k-z m12"
        // gives "KZM", as the dash and the space take no room.
        if (wynik.size() >= maksDlugosc)
            break;
        if (const std::optional<QChar> z = znak(c))
            wynik.append(*z);
    }
    return wynik;
}

} // namespace tkm::formularz_danych
