// Reading a command's source and writing its result: over a file, or as a new file beside it.
#include "app/pdf_forming/formowanie_pdf.h"

#include "app/project/drzewo.h"
#include "app/services/platforma.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace tkm::formowanie_pdf {

QByteArray czytajZrodlo(const QString &sciezka)
{
    const QFileInfo zrodlo(sciezka);
    if (!zrodlo.isFile())
        throw std::runtime_error(QStringLiteral("nie ma pliku %1").arg(zrodlo.fileName()).toStdString());
    QFile plik(sciezka);
    if (!plik.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Nie można odczytać pliku: %1").arg(plik.errorString()).toStdString());
    QByteArray bajty = plik.readAll();
    if (plik.error() != QFileDevice::NoError)
        throw std::runtime_error(
            QStringLiteral("Nie można odczytać pliku: %1").arg(plik.errorString()).toStdString());
    return bajty;
}

void zapiszWynikJako(const QString &sciezka, const QByteArray &bajty)
{
    const platforma::WynikOperacji zapis = platforma::zapiszAtomowo(sciezka, bajty);
    if (!zapis.ok())
        throw std::runtime_error(QStringLiteral("Nie udało się zapisać %1: %2")
                                     .arg(QDir::toNativeSeparators(sciezka), zapis.blad)
                                     .toStdString());
}

namespace {

QSet<QString> zajeteNazwy(const QString &folder)
{
    QSet<QString> zajete;
    const QStringList nazwy =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &n : nazwy)
        zajete.insert(n.toLower());
    return zajete;
}

} // namespace

NowyPlik utworzPodWolnaNazwa(const QString &folder, const QString &baza, const QString &przyrostek,
                             const QString &rozszerzenie, const QByteArray &bajty)
{
    QSet<QString> zajete = zajeteNazwy(folder);
    NowyPlik plik;
    // A name taken between the listing and the creation is skipped; the bound only stops a
    // folder that keeps filling up faster than we can look.
    for (int proba = 0; proba <= 1000; ++proba) {
        plik.nazwa = nazwaWynikuPdf(baza, przyrostek, rozszerzenie, zajete);
        plik.sciezka = platforma::polaczSciezke(folder, plik.nazwa);
        const platforma::WynikOperacji zapis = platforma::utworzNowyPlik(plik.sciezka, bajty);
        plik.blad = zapis.blad;
        if (zapis.ok() || (!QFileInfo::exists(plik.sciezka) && !QFileInfo(plik.sciezka).isSymLink()))
            break;
        zajete.insert(plik.nazwa.toLower());
    }
    return plik;
}

QString zapiszNowyWynik(const QString &zrodlo, const QString &przyrostek, const QByteArray &bajty)
{
    const QFileInfo plik(zrodlo);
    const NowyPlik nowy =
        utworzPodWolnaNazwa(plik.absolutePath(), drzewo::nazwaBezRozszerzenia(plik.fileName()), przyrostek,
                            QStringLiteral(".pdf"), bajty);
    if (!nowy.ok())
        throw std::runtime_error(QStringLiteral("Nie udało się zapisać %1: %2")
                                     .arg(QDir::toNativeSeparators(nowy.sciezka), nowy.blad)
                                     .toStdString());
    return nowy.nazwa;
}

} // namespace tkm::formowanie_pdf
