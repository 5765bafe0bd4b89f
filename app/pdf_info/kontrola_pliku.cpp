/*
 * Compares what was read back from a PDF with what it should say now and condenses the differences
 * into one verdict. kontrolaPliku returns at once for an unreadable PDF, sends a file marked
 * czyPrzekladka to the chapter check, and otherwise goes through page number, footer and reserve
 * in turn. A wrong value adds to `bledy`, a check that could not be made adds to `niesprawdzone`,
 * and the verdict follows from the errors and from whether a comparison took place. Chapter,
 * footer and reserve texts have their white space normalised first, so spacing alone does not
 * count as a difference.
 */
#include "app/pdf_info/kontrola_pliku.h"

#include "app/platforma/platforma.h"

#include <QRegularExpression>

#include <algorithm>

namespace tkm::kontrola_pliku {

namespace {

// A byte of a name that is not UTF-8 is printed as "?": the field's text is stored in the PDF's
// own single-byte encoding where it can be, which has no U+FFFD, and "?" reads back the same.
QString _nazwaWStopce(const QString &nazwa)
{
    QString wynik = platforma::nazwaDoPokazania(nazwa);
    // `nazwa` is indexed up to the length of the shown name, so nazwaDoPokazania must not return
    // more characters than it was given.
    for (qsizetype i = 0; i < wynik.size(); ++i)
        if (wynik.at(i) != nazwa.at(i))
            wynik[i] = QLatin1Char('?');
    return wynik;
}

// Page numbers are shown with at least three digits (007); longer ones in full.
QString trzyCyfry(qint64 n)
{
    // The sign goes in front of the padding: -7 becomes "-007", where padding the signed text
    // would give "0-7".
    return n < 0 ? QStringLiteral("-") + QString::number(-n).rightJustified(3, u'0')
                 : QString::number(n).rightJustified(3, u'0');
}

std::optional<qint64> liczba(const QString &tekst)
{
    bool ok = false;
    // Base 10 is fixed, so a padded "012" reads as 12 and not as octal; empty or non-numeric text
    // gives none.
    const qint64 n = tekst.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

KontrolaPliku kontrolaPrzekladki(const InfoPdf &info, const QString &rozdzial)
{
    KontrolaPliku k;
    // Tells "OK" from "N/D": `bledy` is empty in both cases.
    bool porownano = false;
    const QString oczekiwany = zwienBiale(rozdzial);
    if (!info.poleRozdzialu) {
        k.niesprawdzone << QStringLiteral("brak pola rozdziału (PoleRozdzialu) — nie sprawdzono");
    } else if (!oczekiwany.isEmpty()) {
        const QString pole = zwienBiale(*info.poleRozdzialu);
        if (pole.isEmpty())
            k.bledy << QStringLiteral("pole rozdziału puste, ma być „%1”").arg(oczekiwany);
        else if (pole != oczekiwany)
            k.bledy << QStringLiteral("rozdział „%1” ≠ „%2”").arg(pole, oczekiwany);
        porownano = true;
    } else {
        k.niesprawdzone << QStringLiteral("brak nazwy rozdziału — nie sprawdzono");
    }
    k.wynik = !k.bledy.isEmpty() ? QStringLiteral("BŁ")
              : porownano        ? QStringLiteral("OK")
                                 : QStringLiteral("N/D");
    return k;
}

// An old number drawn into the page prints beside the one the fields show, whatever they say.
void sprawdzWtopione(const InfoPdf &info, KontrolaPliku &k)
{
    if (info.wtopioneStopki.empty())
        return;
    // At most five pages are listed; with seven the list ends in "i 2 innych".
    constexpr std::size_t pokazane = 5;
    QStringList strony;
    for (std::size_t i = 0; i < std::min(pokazane, info.wtopioneStopki.size()); ++i)
        strony << QString::number(info.wtopioneStopki[i]);
    QString lista = strony.join(QStringLiteral(", "));
    if (info.wtopioneStopki.size() > pokazane)
        lista += QStringLiteral(" i %1 innych").arg(info.wtopioneStopki.size() - pokazane);
    k.bledy << QStringLiteral("stary numer strony lub stopka wtopione w treść (%1: %2) — wydrukują się obok "
                              "aktualnych; usuń je poleceniem „Usuń znak wodny/pieczątki”")
                   .arg(info.wtopioneStopki.size() == 1 ? QStringLiteral("strona") : QStringLiteral("strony"),
                        lista);
    // Replaces the "OK" or "N/D" that kontrolaPrzekladki may already have set; without this the
    // entry just added to `bledy` would not show in the verdict.
    k.wynik = QStringLiteral("BŁ");
}

} // namespace

QString OpisStopki::tresc(int strona, int stron) const
{
    QStringList czesci;
    const QString typ = typInstalacji.trimmed();
    if (!typ.isEmpty())
        czesci << typ;
    // All three values go in through one arg call, so a "%2" inside a file name stays text and is
    // not taken for a placeholder.
    czesci << QStringLiteral("%1 (strona %2 z %3)")
                  .arg(_nazwaWStopce(nazwa), QString::number(strona), QString::number(stron));
    const QString dzien = data.trimmed();
    if (!dzien.isEmpty())
        czesci << dzien;
    return czesci.join(QStringLiteral(" | "));
}

QString KontrolaPliku::opis() const
{
    return (bledy + niesprawdzone).join(QStringLiteral("; "));
}

QString zwienBiale(const QString &tekst)
{
    // Unicode white space: a footer typed in a word processor may carry no-break spaces.
    static const QRegularExpression biale(QStringLiteral("\\s+"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    QString wynik = tekst;
    wynik.replace(biale, QStringLiteral(" "));
    return wynik.trimmed();
}

QString stopkaBezDaty(const QString &tekst)
{
    QStringList czesci = tekst.split(u'|');
    if (czesci.size() > 2)
        czesci = czesci.mid(0, 2);
    // The spaces around the bars are still in the parts, so joining with a bare "|" restores "a |
    // b".
    return zwienBiale(czesci.join(u'|'));
}

QString oczekiwanaStopka(const QString &nazwa, const QString &typInstalacji, int stron)
{
    // With an empty date tresc leaves the date part out together with its separator.
    return zwienBiale(OpisStopki{typInstalacji, nazwa, QString()}.tresc(1, stron));
}

KontrolaPliku kontrolaPliku(const InfoPdf &info, const QString &nazwa, const QString &rozdzial,
                            const QString &typInstalacji, bool czyPrzekladka, bool czyRezerwa,
                            const std::optional<Zakres> &zakres)
{
    if (info.blad) {
        KontrolaPliku k;
        k.wynik = QStringLiteral("?");
        k.bledy << QStringLiteral("PDF nieczytelny: %1").arg(*info.blad);
        return k;
    }
    // On this path numerZgodny stays none: the page number is not compared even when a range is
    // given.
    if (czyPrzekladka) {
        KontrolaPliku k = kontrolaPrzekladki(info, rozdzial);
        sprawdzWtopione(info, k);
        return k;
    }

    KontrolaPliku k;
    // Counts comparisons, so that a file where none was possible gets "" and not "OK".
    int porownan = 0;

    if (zakres) {
        const QString oczekiwany = trzyCyfry(zakres->first);
        // An absent field, a blank one and text that is not a number all end as none here. With a
        // range given each of them is an error, unlike a missing footer field, which is just noted
        // as unchecked.
        const std::optional<qint64> numer = liczba(info.numerStrony.value_or(QString()).trimmed());
        if (!numer) {
            k.bledy << (info.numerStrony ? QStringLiteral("pole numeru strony puste (ma być %1)")
                                         : QStringLiteral("brak pola numeru strony (ma być %1)"))
                           .arg(oczekiwany);
            k.numerZgodny = false;
        } else if (*numer == zakres->first) {
            // The comparison is between numbers, so a field holding "7" agrees with an expected
            // "007".
            k.numerZgodny = true;
        } else {
            k.bledy << QStringLiteral("numer strony %1 ≠ %2").arg(trzyCyfry(*numer), oczekiwany);
            k.numerZgodny = false;
        }
        ++porownan;
    } else {
        k.niesprawdzone << QStringLiteral("brak numeracji — numeru strony nie sprawdzono");
    }

    if (!info.polePliku) {
        k.niesprawdzone << QStringLiteral("brak pola stopki (PolePliku) — stopki nie sprawdzono");
    } else {
        const QString jest = stopkaBezDaty(*info.polePliku);
        // The page count comes from the PDF as it is now: a footer saying "z 3" in a file of 4
        // pages is an error.
        const QString maByc = oczekiwanaStopka(nazwa, typInstalacji, info.strony);
        if (jest != maByc)
            k.bledy << QStringLiteral("stopka „%1” ≠ „%2”").arg(jest, maByc);
        ++porownan;
    }

    if (czyRezerwa) {
        if (!info.poleRezerwowe) {
            k.niesprawdzone << QStringLiteral("brak pola rezerwy (PoleRezerwowe) — nie sprawdzono");
        } else if (!zakres) {
            k.niesprawdzone << QStringLiteral("brak numeracji — rezerwy nie sprawdzono");
        } else {
            // A range of 7 to 12 expects "od 007 do 012"; the padding is part of the compared
            // text.
            const QString maByc = QStringLiteral("Rezerwowe numery stron od %1 do %2")
                                      .arg(trzyCyfry(zakres->first), trzyCyfry(zakres->second));
            const QString jest = zwienBiale(*info.poleRezerwowe);
            if (jest != maByc)
                k.bledy << QStringLiteral("rezerwa „%1” ≠ „%2”").arg(jest, maByc);
            ++porownan;
        }
    }

    sprawdzWtopione(info, k);
    // Entries in `niesprawdzone` do not lower the verdict: a correct footer in a file without
    // numbering still gives "OK".
    k.wynik = !k.bledy.isEmpty() ? QStringLiteral("BŁ") : porownan == 0 ? QString() : QStringLiteral("OK");
    return k;
}

} // namespace tkm::kontrola_pliku
