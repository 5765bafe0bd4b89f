#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The common road of the PDF sub-commands: read the file, transform it, write the result
// (over the source, to a given path, or to a new file next to the source) and report.
namespace tkm::cli {

struct OpcjeZapisu
{
    bool nadpisz = false;
    QString wyjscie;
};

// Takes --nadpisz or --wyjscie PLIK at position i; false for any other argument.
bool czytajOpcjeZapisu(const QStringList &argumenty, qsizetype &i, OpcjeZapisu &opcje);
// Takes a write option or the command's one file at position i; anything else is wrong usage.
void czytajPlikLubOpcjeZapisu(const QStringList &argumenty, qsizetype &i, QString &plik, OpcjeZapisu &opcje);

struct WynikDoZapisu
{
    QByteArray bajty;
    QStringList linie; // report lines, printed after the source's name
};

// Never touches the source unless --nadpisz was given and the transformation succeeded;
// a new file is created exclusively and takes the next free name when one appears meanwhile.
int obrobPdf(const QString &plik, const OpcjeZapisu &opcje, const QString &przyrostek, const QString &tytul,
             const std::function<WynikDoZapisu(const QByteArray &)> &obrob);

} // namespace tkm::cli
