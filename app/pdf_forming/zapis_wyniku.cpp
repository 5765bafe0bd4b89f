// Reading a command's source and writing its result: over a file, or as a new file beside it.
#include "app/pdf_forming/formowanie_pdf.h"

#include "app/platforma/platforma.h"
#include "app/platforma/wolna_nazwa.h"
#include "app/project/drzewo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace tkm::formowanie_pdf {

// Gives the bytes together with the identity of the file they came from. Each kind of failure
// becomes an exception with its own message, so a caller that gets a value can use it without
// further checks.
platforma::OdczytPliku czytajZrodloZTozsamoscia(const QString &sciezka)
{
    const QFileInfo zrodlo(sciezka);
    if (!platforma::stanPliku(sciezka).istnieje)
        throw std::runtime_error(QStringLiteral("nie ma pliku %1").arg(zrodlo.fileName()).toStdString());
    platforma::OdczytPliku odczyt = platforma::czytajPlik(sciezka);
    // Tested before the general failure so that the message names the file and says it is not an
    // ordinary one.
    if (odczyt.nieZwykly)
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(zrodlo.fileName(), platforma::tekstNieZwyklyPlik()).toStdString());
    if (!odczyt.ok())
        throw std::runtime_error(
            QStringLiteral("Nie można odczytać pliku: %1").arg(odczyt.blad).toStdString());
    return odczyt;
}

// Drops the identity, so a later overwrite based on these bytes has nothing to compare the file
// with.
QByteArray czytajZrodlo(const QString &sciezka)
{
    return czytajZrodloZTozsamoscia(sciezka).bajty;
}

void zapiszWynikJako(const QString &sciezka, const QByteArray &bajty)
{
    zapiszWynikJako(sciezka, bajty, platforma::OpcjeZapisu{});
}

void zapiszWynikJako(const QString &sciezka, const QByteArray &bajty, const platforma::OpcjeZapisu &opcje)
{
    zapiszWynikJako(sciezka, QByteArrayList{bajty}, opcje);
}

// The other overloads end up here, so the errors are worded in one place.
void zapiszWynikJako(const QString &sciezka, const QByteArrayList &czesci,
                     const platforma::OpcjeZapisu &opcje)
{
    const platforma::WynikOperacji zapis = platforma::zapiszAtomowo(sciezka, czesci, opcje);
    // Must come before the general check: the separate exception type is what lets wykonajZadanie
    // report a changed source instead of a plain write error.
    if (zapis.zmieniony)
        throw ZmienionyWTrakcie(zapis.blad.toStdString());
    if (!zapis.ok())
        throw std::runtime_error(QStringLiteral("Nie udało się zapisać %1: %2")
                                     .arg(QDir::toNativeSeparators(sciezka), zapis.blad)
                                     .toStdString());
}

QString zapiszNowyWynik(const QString &zrodlo, const QString &przyrostek, const QByteArray &bajty)
{
    return zapiszNowyWynik(zrodlo, przyrostek, QByteArrayList{bajty});
}

// A source rys.pdf with the suffix "_CZYSTE" asks for rys_CZYSTE.pdf in the same folder. The
// returned name is the one really created, which differs when that name was taken.
QString zapiszNowyWynik(const QString &zrodlo, const QString &przyrostek, const QByteArrayList &czesci)
{
    const QFileInfo plik(zrodlo);
    const platforma::NowyPlik nowy =
        platforma::utworzPodWolnaNazwa(plik.absolutePath(), drzewo::nazwaBezRozszerzenia(plik.fileName()),
                                       przyrostek, QStringLiteral(".pdf"), czesci);
    if (!nowy.ok())
        throw std::runtime_error(QStringLiteral("Nie udało się zapisać %1: %2")
                                     .arg(QDir::toNativeSeparators(nowy.sciezka), nowy.blad)
                                     .toStdString());
    return nowy.nazwa;
}

} // namespace tkm::formowanie_pdf
