#include "cli/zapis_wyniku_pdf.h"

#include "cli/polecenia.h"

#include "app/pdf_forming/formowanie_pdf.h"
#include "app/services/platforma.h"

#include <QDir>
#include <QFileInfo>

namespace tkm::cli {

bool czytajOpcjeZapisu(const QStringList &argumenty, qsizetype &i, OpcjeZapisu &opcje)
{
    const QString &a = argumenty[i];
    if (a == QLatin1String("--nadpisz"))
        opcje.nadpisz = true;
    else if (a == QLatin1String("--wyjscie"))
        opcje.wyjscie = wartoscOpcji(argumenty, i);
    else
        return false;
    if (opcje.nadpisz && !opcje.wyjscie.isEmpty())
        throw BladUzycia("--nadpisz i --wyjscie wykluczają się");
    return true;
}

void czytajPlikLubOpcjeZapisu(const QStringList &argumenty, qsizetype &i, QString &plik, OpcjeZapisu &opcje)
{
    if (czytajOpcjeZapisu(argumenty, i, opcje))
        return;
    const QString &a = argumenty[i];
    if (a.startsWith(QLatin1String("--")) || !plik.isEmpty())
        throw BladUzycia(utf8(QStringLiteral("Nieznany argument: %1").arg(a)));
    plik = a;
}

namespace {

int blad(const QString &tytul, const QString &nazwa, const QString &tekst)
{
    wypiszBlad(QStringLiteral("%1 — błąd").arg(tytul));
    wypiszBlad(QStringLiteral("Plik: %1").arg(nazwa));
    wypiszBlad(tekst);
    return porazka;
}

} // namespace

int obrobPdf(const QString &plik, const OpcjeZapisu &opcje, const QString &przyrostek, const QString &tytul,
             const std::function<WynikDoZapisu(const QByteArray &)> &obrob)
{
    const QFileInfo zrodlo(plik);
    const QString nazwa = zrodlo.fileName();
    QString sciezka;
    QString nowaNazwa;
    WynikDoZapisu wynik;
    try {
        wynik = obrob(formowanie_pdf::czytajZrodlo(plik));
        if (opcje.nadpisz || !opcje.wyjscie.isEmpty()) {
            sciezka = opcje.nadpisz ? plik : opcje.wyjscie;
            formowanie_pdf::zapiszWynikJako(sciezka, wynik.bajty);
        } else {
            nowaNazwa = formowanie_pdf::zapiszNowyWynik(plik, przyrostek, wynik.bajty);
            sciezka = platforma::polaczSciezke(zrodlo.absolutePath(), nowaNazwa);
        }
    } catch (const std::exception &e) {
        return blad(tytul, nazwa, QString::fromUtf8(e.what()));
    }

    wypisz(QStringLiteral("Plik źródłowy: %1").arg(nazwa));
    if (!nowaNazwa.isEmpty())
        wypisz(QStringLiteral("Zapisano jako: %1").arg(nowaNazwa));
    for (const QString &linia : std::as_const(wynik.linie))
        wypisz(linia);
    wypisz(QStringLiteral("Zapisano: %1").arg(QDir::toNativeSeparators(sciezka)));
    return sukces;
}

} // namespace tkm::cli
