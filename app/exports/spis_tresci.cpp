/*
 * Turns the project's rows into the table of contents workbook. Rows go through
 * bezFolderowNieprzetwarzanych first and pozycjeSpisuTresci second, because a folder whose PDFs
 * are all excluded would otherwise keep its group line. wpisySpisuTresci makes one entry per
 * remaining row, and arkuszSpisuTresci lays the entries out for the XLSX writer. No state is kept
 * between calls, and the input order carries through to the sheet.
 */
#include "app/exports/spis_tresci.h"

#include "app/platforma/platforma.h"
#include "app/project/dane_projektu.h"

#include <QSet>

namespace tkm::spis_tresci {

using drzewo::PozycjaListy;

namespace {

bool koncowkaRozszerzenia(QStringView tekst)
{
    // Counted without the dot, so "pdf" and "docx" pass while the "2" of "v1.2" is too short.
    if (tekst.size() < 2 || tekst.size() > 5)
        return false;
    for (QChar znak : tekst)
        if (!(znak.unicode() < 128 && znak.isLetterOrNumber()))
            return false;
    return true;
}

} // namespace

QList<PozycjaListy> pozycjeSpisuTresci(const QList<PozycjaListy> &wiersze)
{
    QStringList sciezkiPdf;
    for (const PozycjaListy &wiersz : wiersze)
        if (!wiersz.czyFolder && wiersz.nazwa.toLower().endsWith(QLatin1String(".pdf")))
            sciezkiPdf << platforma::ukosnikiWPrzod(wiersz.sciezka);

    const auto folderMaPdf = [&](const PozycjaListy &folder) {
        // The closing slash keeps folder "A/1" from claiming "A/10/plan.pdf"; both sides need the
        // same separators for the prefix to match.
        const QString przedrostek = platforma::ukosnikiWPrzod(folder.sciezka) + QLatin1Char('/');
        for (const QString &sciezka : std::as_const(sciezkiPdf))
            if (sciezka.startsWith(przedrostek))
                return true;
        return false;
    };

    QList<PozycjaListy> wynik;
    for (const PozycjaListy &wiersz : wiersze) {
        if (wiersz.czyFolder ? folderMaPdf(wiersz)
                             : wiersz.nazwa.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            wynik << wiersz;
    }
    return wynik;
}

QList<PozycjaListy> bezFolderowNieprzetwarzanych(const QList<PozycjaListy> &wiersze,
                                                 const std::function<bool(const PozycjaListy &)> &test)
{
    QList<PozycjaListy> wynik;
    for (const PozycjaListy &wiersz : wiersze)
        if (!test(wiersz))
            wynik << wiersz;
    return wynik;
}

bool pozycjaNieprzetwarzana(const PozycjaListy &wiersz, const QStringList &wzorce)
{
    // A folder row is also checked by its own name, while a file row is decided by its path alone.
    return dane_projektu::sciezkaWykluczona(wiersz.sciezka, wzorce, wiersz.poziom) ||
           (wiersz.czyFolder && dane_projektu::folderWykluczony(wiersz.nazwa, wzorce));
}

QList<QVariantList> wierszeSpisuTresci(const QList<WpisSpisu> &wpisy)
{
    // An invalid QVariant makes the writer leave the cell out, whereas an empty string would be
    // written as text.
    const auto komorka = [](const QString &tekst) { return tekst.isEmpty() ? QVariant() : QVariant(tekst); };
    QList<QVariantList> wiersze;
    wiersze.reserve(wpisy.size());
    for (const WpisSpisu &wpis : wpisy)
        wiersze.append({komorka(wpis.lp), komorka(wpis.opis),
                        wpis.czyFolder ? QVariant(QStringLiteral("-")) : komorka(wpis.strona)});
    return wiersze;
}

QSet<int> pogrubioneWierszeSpisuTresci(const QList<WpisSpisu> &wpisy)
{
    // Positions match the rows of wierszeSpisuTresci because both walk the same list and give one
    // row per entry.
    QSet<int> wynik;
    for (qsizetype i = 0; i < wpisy.size(); ++i)
        if (wpisy[i].czyFolder)
            wynik.insert(static_cast<int>(i));
    return wynik;
}

QString tytulSpisuTresci(const QString &numerProjektu, const QString &projekt)
{
    const QString numer = numerProjektu.trimmed();
    const QString nazwa = projekt.trimmed();
    QString temat;
    if (!numer.isEmpty() && !nazwa.isEmpty())
        temat = numer + QLatin1Char(' ') + nazwa;
    else
        temat = numer.isEmpty() ? nazwa : numer;
    return temat.isEmpty() ? QStringLiteral("SPIS TREŚCI") : QStringLiteral("SPIS TREŚCI — ") + temat;
}

QString opisBezRozszerzenia(const QString &tekst)
{
    const QString przyciety = tekst.trimmed();
    const qsizetype kropka = przyciety.lastIndexOf(QLatin1Char('.'));
    // A leading dot belongs to the name and a closing dot has no extension after it: ".pdf" and
    // "Plan." stay whole.
    if (kropka <= 0 || kropka == przyciety.size() - 1)
        return przyciety;
    // In "Rys. 3" the text after the dot holds a space, so nothing is cut. Only the last extension
    // goes: "a.dwg.pdf" gives "a.dwg".
    if (!koncowkaRozszerzenia(QStringView(przyciety).mid(kropka + 1)))
        return przyciety;
    QString przed = przyciety.left(kropka);
    while (!przed.isEmpty() && przed.back().isSpace())
        przed.chop(1);
    return przed.isEmpty() ? przyciety : przed;
}

QList<WpisSpisu> wpisySpisuTresci(const QList<PozycjaListy> &wiersze,
                                  const QHash<QString, nazwy_plikow::NazwaPliku> &nazwy,
                                  const QString &separator,
                                  const std::function<WpisyRowu(const PozycjaListy &)> &wpisyRowu)
{
    QList<WpisSpisu> wpisy;
    QHash<QString, int> kolejneNumery; // group -> last number given to a file without one
    for (const PozycjaListy &wiersz : wiersze) {
        if (wiersz.czyFolder) {
            wpisy.append({nazwy_plikow::grupaZFolderu(wiersz.nazwa, separator),
                          QStringLiteral("> ") + wiersz.nazwa, QString(), true});
            continue;
        }
        const auto nazwa = nazwy.constFind(wiersz.sciezka);
        const bool maNazwe = nazwa != nazwy.cend();
        const WpisyRowu reczne = wpisyRowu(wiersz);
        // Entered values win over those parsed from the name, group and number separately, so a
        // manual group can combine with a parsed number.
        const QString grupa = !reczne.grupa.isEmpty() ? reczne.grupa : (maNazwe ? nazwa->grupa : QString());
        QString numer =
            !reczne.numerPliku.isEmpty() ? reczne.numerPliku : (maNazwe ? nazwa->numer : QString());
        // Only files without a number advance their group's counter, which starts at 0: numbers
        // "", "005", "" in group "02" give 02001, 02005, 02002. Padding never shortens, so the
        // thousandth is "1000".
        if (numer.isEmpty())
            numer = QString::number(++kolejneNumery[grupa]).rightJustified(3, QLatin1Char('0'));
        QString opis = opisBezRozszerzenia(maNazwe ? nazwa->opis : QString());
        // A file without an entry in `nazwy`, or with a blank description there, is described by
        // its file name.
        if (opis.isEmpty())
            opis = drzewo::nazwaBezRozszerzenia(wiersz.nazwa);
        wpisy.append({grupa + numer, opis, reczne.zakres, false});
    }
    return wpisy;
}

eksport_xlsx::ArkuszDokumentacji arkuszSpisuTresci(const QString &tytul, const QList<WpisSpisu> &wpisy)
{
    eksport_xlsx::ArkuszDokumentacji arkusz;
    arkusz.nazwa = QStringLiteral("Spis treści");
    arkusz.wierszeTytulu = {tytul};
    arkusz.naglowek = {QStringLiteral("L.p."), QStringLiteral("Opis dokumentu"), QStringLiteral("Strona")};
    arkusz.wiersze = wierszeSpisuTresci(wpisy);
    arkusz.duzyTytul = true;
    arkusz.poziomo = false;
    arkusz.szerokosci = QList<double>{12.0, 66.9, 14.0};
    arkusz.marginesy = std::array<double, 4>{2.1, 0.6, 1.9, 1.9};
    // One title line puts the header in sheet row 2, so the frozen and the repeated rows must both
    // grow if a title line is added.
    arkusz.zamrozoneWiersze = 2;
    arkusz.wyrownaneKolumny = {1, 3};
    arkusz.pogrubioneWiersze = pogrubioneWierszeSpisuTresci(wpisy);
    arkusz.powtarzaneWiersze = 2;
    arkusz.stopka = QStringLiteral("Strona &P z &N");
    arkusz.rozmiarCzcionki = 12;
    return arkusz;
}

QByteArray zbudujSpisTresci(const QString &tytul, const QList<WpisSpisu> &wpisy)
{
    return eksport_xlsx::zbudujXlsx(arkuszSpisuTresci(tytul, wpisy));
}

} // namespace tkm::spis_tresci
