/*
 * Wraps text greedily: zawinTekst splits it into paragraphs, and zawinAkapit puts as many whole
 * words on each line as fit.
 */
#include "app/shell/stan/tekst.h"

#include <QRegularExpression>

namespace tkm::tekst {

QStringList zawinAkapit(const QString &akapit, int szerokosc)
{
    static const QRegularExpression bialeZnaki(QStringLiteral("\\s+"));
    QStringList linie;
    const QString przyciety = akapit.trimmed();
    // A blank paragraph yields one empty line, so blank lines survive the join in zawinTekst.
    if (przyciety.isEmpty())
        return {QString()};

    QString biezaca;
    for (QString slowo : przyciety.split(bialeZnaki, Qt::SkipEmptyParts)) {
        // At width 120 a word of 250 characters gives two pieces of 120 and a rest of 10 that
        // later words may join. The width must be positive, or the word would never shrink.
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
        // The 1 below counts the joining space: 60 and 59 characters exactly fill 120.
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
    for (const QString &akapit : znormalizowany.split(QLatin1Char('\n')))
        wynik << zawinAkapit(akapit, 120);
    return wynik.join(QLatin1Char('\n'));
}

} // namespace tkm::tekst
