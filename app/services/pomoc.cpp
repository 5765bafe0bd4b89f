/*
 * Loads the user guide and breaks it down in two passes: parsujPomoc turns lines into blocks, and
 * fragmentyPomocy splits the text of one block into styled pieces. Because lines are joined before
 * spans are looked for, a bold or code span may run across a line break in the source. A guide
 * that cannot be opened is replaced by a message in the same grammar, so the callers parse both
 * alike.
 */
#include "app/services/pomoc.h"

#include "app/services/wersja.h"

#include <QFile>
#include <QRegularExpression>

#include <optional>

namespace tkm::pomoc {

namespace {

struct Linia
{
    std::optional<RodzajBloku> rodzaj; // none: a plain line
    QString tekst;
};

// Expects a trimmed line. The space belongs to each marker, so "-5" and "#### x" stay plain lines.
Linia rozpoznaj(const QString &linia)
{
    // The whitespace after the dot is required, so "2.5 mm" at the start of a line is not a list
    // item.
    static const QRegularExpression numer(QStringLiteral("^[0-9]+\\.\\s"));
    if (linia.startsWith(QLatin1String("# ")))
        return {RodzajBloku::tytul, linia.mid(2).trimmed()};
    // Cutting after the first space serves both marker lengths: in "### Druk" it is at index 3, so
    // the text starts at 4.
    if (linia.startsWith(QLatin1String("## ")) || linia.startsWith(QLatin1String("### ")))
        return {RodzajBloku::podtytul, linia.mid(linia.indexOf(QLatin1Char(' ')) + 1).trimmed()};
    if (linia.startsWith(QLatin1String("- ")) || linia.startsWith(QLatin1String("* ")))
        return {RodzajBloku::punkt, linia.mid(2).trimmed()};
    if (numer.match(linia).hasMatch())
        return {RodzajBloku::punkt, linia};
    return {std::nullopt, linia};
}

} // namespace

QList<BlokPomocy> parsujPomoc(const QString &tekst)
{
    QList<BlokPomocy> bloki;
    // Starts as true so that a plain first line opens a paragraph.
    bool poPrzerwie = true;
    for (const QString &surowa : tekst.split(QLatin1Char('\n'))) {
        // Trimming also drops the carriage return of a Windows line ending and any indentation, so
        // nested list items come out at one level.
        const QString linia = surowa.trimmed();
        if (linia.isEmpty() || linia.startsWith(QLatin1String("---"))) {
            poPrzerwie = true;
            continue;
        }
        const Linia rozpoznana = rozpoznaj(linia);
        // A marked line opens a block in any case, a plain one only after a break: "- a", "b", an
        // empty line and "c" give the item "a b" and the paragraph "c".
        if (rozpoznana.rodzaj || poPrzerwie || bloki.isEmpty())
            bloki.append({rozpoznana.rodzaj.value_or(RodzajBloku::akapit), rozpoznana.tekst});
        else
            bloki.last().tekst += QLatin1Char(' ') + rozpoznana.tekst;
        poPrzerwie = false;
    }
    return bloki;
}

QList<FragmentPomocy> fragmentyPomocy(const QString &tekst)
{
    // The lazy quantifiers stop at the nearest closing marker, so "**a** i **b**" gives two bold
    // spans. A marker that is never closed does not match and stays in the text.
    static const QRegularExpression znaczniki(QStringLiteral("\\*\\*(.+?)\\*\\*|`(.+?)`"));
    if (tekst.isEmpty())
        return {FragmentPomocy{}};
    QList<FragmentPomocy> fragmenty;
    // End of the last span; what lies between it and the next span is plain. In "a **b** c" the
    // span covers 2 to 7, which gives "a ", "b" and " c".
    qsizetype pozycja = 0;
    for (auto it = znaczniki.globalMatch(tekst); it.hasNext();) {
        const QRegularExpressionMatch dopasowanie = it.next();
        if (dopasowanie.capturedStart() > pozycja)
            fragmenty.append(
                {tekst.mid(pozycja, dopasowanie.capturedStart() - pozycja), StylFragmentu::zwykly});
        // A group that took no part in the match has start -1, which tells the two alternatives
        // apart.
        if (dopasowanie.capturedStart(1) >= 0)
            fragmenty.append({dopasowanie.captured(1), StylFragmentu::pogrubiony});
        else
            fragmenty.append({dopasowanie.captured(2), StylFragmentu::kod});
        pozycja = dopasowanie.capturedEnd();
    }
    if (pozycja < tekst.size())
        fragmenty.append({tekst.mid(pozycja), StylFragmentu::zwykly});
    return fragmenty;
}

QString wczytajPomoc(const QString &sciezka)
{
    QFile plik(sciezka);
    if (!plik.open(QIODevice::ReadOnly))
        return QStringLiteral("# Pomoc\n\nNie udało się wczytać pliku pomocy: %1\n\nPlik powinien leżeć w "
                              "`assets/pomoc.md` instalacji programu.")
            .arg(plik.exists() ? QStringLiteral("brak dostępu do pliku")
                               : QStringLiteral("nie ma takiego pliku"));
    return QString::fromUtf8(plik.readAll());
}

QString adresPomocyWSieci()
{
    QString baza = QString::fromUtf8(serwerAktualizacji).trimmed();
    // With every trailing slash gone, the join below has exactly one.
    while (baza.endsWith(QLatin1Char('/')))
        baza.chop(1);
    return baza + QStringLiteral("/files/teczkomat/pomoc.md");
}

} // namespace tkm::pomoc
