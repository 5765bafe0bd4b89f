#include "cli/zapis_wyniku_pdf.h"

#include "cli/polecenia.h"

#include "app/pdf_forming/formowanie_pdf.h"
#include "app/services/platforma.h"

#include <QDir>
#include <QFile>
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
    if (!zrodlo.isFile())
        return blad(tytul, nazwa, QStringLiteral("nie ma pliku %1").arg(nazwa));
    QFile wejscie(plik);
    if (!wejscie.open(QIODevice::ReadOnly))
        return blad(tytul, nazwa, QStringLiteral("Nie można odczytać pliku: %1").arg(wejscie.errorString()));
    const QByteArray bajty = wejscie.readAll();
    wejscie.close();

    WynikDoZapisu wynik;
    try {
        wynik = obrob(bajty);
    } catch (const std::exception &e) {
        return blad(tytul, nazwa, QString::fromUtf8(e.what()));
    }

    QString sciezka;
    QString nowaNazwa;
    if (opcje.nadpisz || !opcje.wyjscie.isEmpty()) {
        sciezka = opcje.nadpisz ? plik : opcje.wyjscie;
        const platforma::WynikOperacji zapis = platforma::zapiszAtomowo(sciezka, wynik.bajty);
        if (!zapis.ok())
            return blad(tytul, nazwa,
                        QStringLiteral("Nie udało się zapisać %1: %2").arg(sciezka, zapis.blad));
    } else {
        try {
            nowaNazwa = formowanie_pdf::zapiszNowyWynik(plik, przyrostek, wynik.bajty);
        } catch (const std::exception &e) {
            return blad(tytul, nazwa, QString::fromUtf8(e.what()));
        }
        sciezka = platforma::polaczSciezke(zrodlo.absolutePath(), nowaNazwa);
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
