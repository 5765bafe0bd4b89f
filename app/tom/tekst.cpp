/*
 * Prepares report text for a dialog: wraps it, counts files with Polish plural forms, folds
 * failures that share a reason into one line, and works out how long a message stays up.
 * zawinTekst splits the text into paragraphs and passes each to zawinAkapit. zgrupujBledy takes
 * its group keys from powodBezPliku and its counts from plikow. The functions keep no state
 * between calls except a constant pattern.
 */
#include "app/tom/tekst.h"

#include <QRegularExpression>

#include <algorithm>

namespace tkm::tekst {

QStringList zawinAkapit(const QString &akapit, int szerokosc)
{
    static const QRegularExpression bialeZnaki(QStringLiteral("\\s+"));
    QStringList linie;
    const QString przyciety = akapit.trimmed();
    if (przyciety.isEmpty())
        return {QString()};

    QString biezaca;
    for (QString slowo : przyciety.split(bialeZnaki, Qt::SkipEmptyParts)) {
        // A word longer than the width first closes the line being built, so its pieces start on a
        // line of their own. At width 4, "abcdefghij" gives the lines "abcd" and "efgh"; "ij" is
        // then placed like an ordinary word and may share its line with the next one.
        while (slowo.size() > szerokosc) {
            if (!biezaca.isEmpty()) {
                linie << biezaca;
                biezaca.clear();
            }
            linie << slowo.left(szerokosc);
            slowo = slowo.mid(szerokosc);
        }
        if (slowo.isEmpty())
            continue;
        if (biezaca.isEmpty())
            biezaca = slowo;
        else if (biezaca.size() + 1 + slowo.size() <= szerokosc)
            biezaca += QLatin1Char(' ') + slowo;
        else {
            linie << biezaca;
            biezaca = slowo;
        }
    }
    if (!biezaca.isEmpty())
        linie << biezaca;
    if (linie.isEmpty())
        linie << QString();
    return linie;
}

QString zawinTekst(const QString &tekst)
{
    QString znormalizowany = tekst;
    znormalizowany.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList wynik;
    // A blank paragraph comes back as one empty string, so empty lines in the text survive the
    // join.
    for (const QString &akapit : znormalizowany.split(QLatin1Char('\n')))
        wynik << zawinAkapit(akapit, 120);
    return wynik.join(QLatin1Char('\n'));
}

QString plikow(int n)
{
    const int r10 = n % 10;
    const int r100 = n % 100;
    if (n == 1)
        return QStringLiteral("1 plik");
    // Numbers ending in 12 to 14 are kept out: 22 gives "22 pliki", but 12 and 112 give "12
    // plików" and "112 plików".
    if (r10 >= 2 && r10 <= 4 && (r100 < 12 || r100 > 14))
        return QStringLiteral("%1 pliki").arg(n);
    return QStringLiteral("%1 plików").arg(n);
}

namespace {

// The reason without the file it names: its path and name go, and so do the quotes and the
// space they leave ("Nie można zapisać „a.pdf”: brak miejsca" → "Nie można zapisać: brak miejsca").
QString powodBezPliku(const BladPliku &b)
{
    QString powod = b.blad;
    // The path goes first: removing the name first would break the match and leave the folder part
    // behind.
    if (!b.sciezka.isEmpty())
        powod.remove(b.sciezka);
    if (!b.nazwa.isEmpty())
        powod.remove(b.nazwa);
    for (const QString &puste : {QStringLiteral("„”"), QStringLiteral("“”"), QStringLiteral("\"\""),
                                 QStringLiteral("''"), QStringLiteral("()")})
        powod.remove(puste);
    powod = powod.simplified();
    powod.replace(QStringLiteral(" :"), QStringLiteral(":"));
    powod.replace(QStringLiteral(" ,"), QStringLiteral(","));
    while (powod.startsWith(QLatin1Char(':')) || powod.startsWith(QLatin1Char(',')))
        powod = powod.mid(1).trimmed();
    // An error made up of nothing but the file's path or name keeps its full text as the reason.
    return powod.isEmpty() ? b.blad : powod;
}

} // namespace

QStringList zgrupujBledy(const QList<BladPliku> &bledy)
{
    QStringList powody;
    QList<QList<qsizetype>> grupy;
    for (qsizetype i = 0; i < bledy.size(); ++i) {
        const QString powod = powodBezPliku(bledy[i]);
        const qsizetype g = powody.indexOf(powod);
        // powody and grupy grow together, so one index serves both: powody[g] is the reason of the
        // files in grupy[g].
        if (g < 0) {
            powody << powod;
            grupy.append(QList<qsizetype>{i});
        } else {
            grupy[g].append(i);
        }
    }
    QStringList linie;
    for (qsizetype g = 0; g < grupy.size(); ++g) {
        if (grupy[g].size() == 1) {
            const BladPliku &b = bledy[grupy[g].first()];
            // Both texts go into one arg call, so a "%2" inside a file name is not taken for a
            // placeholder.
            linie << QStringLiteral("• %1 — %2").arg(b.nazwa, b.blad);
            continue;
        }
        QStringList nazwy;
        for (qsizetype i : std::as_const(grupy[g]))
            nazwy << bledy[i].nazwa;
        linie << QStringLiteral("• %1 — %2: %3")
                     .arg(powody[g], plikow(static_cast<int>(grupy[g].size())),
                          nazwy.join(QStringLiteral(", ")));
    }
    return linie;
}

int czasKomunikatuMs(const QString &tekst)
{
    constexpr int spojrzenie = 2500;
    constexpr int naZnak = 65;
    // 40 characters give 2500 + 65 * 40 = 5100 ms; up to 23 characters stay at 4000, and from 193
    // on the result is 15000.
    const qsizetype znaki = tekst.simplified().size();
    return static_cast<int>(std::clamp<qsizetype>(spojrzenie + naZnak * znaki, 4000, 15000));
}

} // namespace tkm::tekst
