#pragma once

#include <QString>
#include <QStringList>

// Text wrapping for the report dialog: lines of at most 120 characters, so a long path or a
// long list of failures stays readable in a dialog of fixed width.
namespace tkm::tekst {

// Wraps every paragraph (CR LF and LF both end one) at 120 characters and joins the lines
// with LF.
QString zawinTekst(const QString &tekst);

// One paragraph: white-space runs become single spaces; a word longer than the width is cut
// into pieces of exactly the width. Never returns an empty list.
QStringList zawinAkapit(const QString &akapit, int szerokosc);

// "1 plik", "2 pliki", "5 plików".
QString plikow(int n);

// One file a command failed on, and why.
struct BladPliku
{
    QString sciezka;
    QString nazwa;
    QString blad;
};

// The report's lines of many failures: one "• {name} — {error}" line per file, except that
// files failing for the same reason (their own path and name left out of it) share one line,
// "• {reason} — {n} plików: {name}, {name}, …", so a full disk reads once, not once a file.
// Groups keep the order of their first file.
QStringList zgrupujBledy(const QList<BladPliku> &bledy);

// How long a transient message stays, in milliseconds: long enough to read it at an unhurried
// pace (about 15 characters a second on top of a glance), never under 4 s nor over 15 s.
int czasKomunikatuMs(const QString &tekst);

} // namespace tkm::tekst
