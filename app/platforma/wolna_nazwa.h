#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QSet>
#include <QString>

// New files beside existing ones: a name nothing in the folder has yet, and a creation that
// never replaces a file, also one that appears between the look and the write. The PDF
// commands' results and the exported workbooks are written this way.
namespace tkm::platforma {

// The name of a new result file next to the source: "{base}{suffix}{ext}", then
// "{base}{suffix} (2){ext}" and so on while the lower-case name is in `zajete`.
QString nazwaWynikuPdf(const QString &baza, const QString &przyrostek,
                       const QString &rozszerzenie = QStringLiteral(".pdf"),
                       const QSet<QString> &zajete = {});

// Creates a new file in `folder` under the first name `nazwaWynikuPdf` gives that nothing in
// the folder has (any case). The file is created exclusively, so a file that appeared after
// the names were listed is never replaced: the next free name is taken instead. `blad` holds
// the system's reason when nothing could be written.
struct NowyPlik
{
    QString nazwa;
    QString sciezka;
    QString blad;
    bool ok() const { return blad.isEmpty(); }
};
NowyPlik utworzPodWolnaNazwa(const QString &folder, const QString &baza, const QString &przyrostek,
                             const QString &rozszerzenie, const QByteArray &bajty);
// The same with the content in parts, written one after another.
NowyPlik utworzPodWolnaNazwa(const QString &folder, const QString &baza, const QString &przyrostek,
                             const QString &rozszerzenie, const QByteArrayList &czesci);

} // namespace tkm::platforma
