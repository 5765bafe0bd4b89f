// Reading a command's source and writing its result: over a file, or as a new file beside it.
#include "app/pdf_forming/formowanie_pdf.h"

#include "app/platforma/platforma.h"
#include "app/platforma/wolna_nazwa.h"
#include "app/platforma/zapis_atomowy.h"
#include "app/project/drzewo.h"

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

void zapiszWynikJako(const QString &sciezka, const QByteArray &bajty, const QString &folderProjektu)
{
    // The scan does not follow linked folders and renames move only the link: a write must
    // not reach through a link to a file the user keeps elsewhere either.
    const QFileInfo plik(sciezka);
    if (plik.isSymLink() && !platforma::wewnatrzFolderu(sciezka, folderProjektu)) {
        const std::optional<QString> cel = platforma::celZapisu(sciezka);
        throw std::runtime_error(
            QStringLiteral("„%1” jest łączem do pliku poza folderem projektu (%2) — nie zapisuję przez nie.")
                .arg(plik.fileName(),
                     cel ? QDir::toNativeSeparators(*cel) : QStringLiteral("plik, którego nie ma"))
                .toStdString());
    }
    zapiszWynikJako(sciezka, bajty);
}

QString zapiszNowyWynik(const QString &zrodlo, const QString &przyrostek, const QByteArray &bajty)
{
    const QFileInfo plik(zrodlo);
    const platforma::NowyPlik nowy =
        platforma::utworzPodWolnaNazwa(plik.absolutePath(), drzewo::nazwaBezRozszerzenia(plik.fileName()),
                                       przyrostek, QStringLiteral(".pdf"), bajty);
    if (!nowy.ok())
        throw std::runtime_error(QStringLiteral("Nie udało się zapisać %1: %2")
                                     .arg(QDir::toNativeSeparators(nowy.sciezka), nowy.blad)
                                     .toStdString());
    return nowy.nazwa;
}

} // namespace tkm::formowanie_pdf
