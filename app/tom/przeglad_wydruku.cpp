/*
 * Walks the rows of an open project once and collects, as a flat list, what has to be put right
 * before printing. Folder rows go to the folder checks; PDF rows that are not excluded go through
 * the naming tests and then the checks of the file's facts and footer. Problems about rows the
 * tree's limits left out come after that walk. The finished list is then only read: the summary
 * and heading count it, and the fixes group its paths by kind. Nothing is kept between calls, and
 * the project is taken by const reference throughout.
 */
#include "app/tom/przeglad_wydruku.h"

#include "app/pdf_forming/auto_pliki.h"
#include "app/tom/komorki.h"
#include "app/tom/numeracja.h"
#include "app/tom/projekt.h"

#include <QSet>

namespace tkm::przeglad_wydruku {

using drzewo::PozycjaListy;

namespace {

// Goes by the row's name alone, in either letter case, so "Plan.PDF" counts, while a folder called
// "x.pdf" does not.
bool czyPdf(const PozycjaListy &wiersz)
{
    return !wiersz.czyFolder && wiersz.nazwa.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

// The names of the files directly in the folder row `i` (its children follow it, deeper).
QStringList plikiFolderu(const QList<PozycjaListy> &pozycje, qsizetype i)
{
    QStringList nazwy;
    const int poziom = pozycje[i].poziom;
    // The first row at the folder's own level or above ends its subtree. For a folder at level 1
    // followed by rows at levels 2, 3, 2, 1, the loop looks at the first three and takes files
    // from the two at level 2.
    for (qsizetype j = i + 1; j < pozycje.size() && pozycje[j].poziom > poziom; ++j)
        if (pozycje[j].poziom == poziom + 1 && !pozycje[j].czyFolder)
            nazwy << pozycje[j].nazwa;
    return nazwy;
}

// The remark of the file-number rules that carries the marker (Nr1 or Nr2).
QString uwagaNumeracji(const nazwy_plikow::NazwaPliku &nazwa)
{
    // The remark is recognised by its wording, and the first match wins. If the rules' texts
    // change so that neither phrase fits, the general sentence below is shown instead.
    for (const QString &u : nazwa.uwagi)
        if (u.contains(QLatin1String("numeracji PDF")) || u.startsWith(QLatin1String("Numeracja PDF")))
            return u;
    return QStringLiteral("Numer pliku poza kolejnością albo powtórzony (Nr1/Nr2).");
}

void sprawdzFolder(const tom::Projekt &projekt, qsizetype i, QList<Problem> &problemy)
{
    const PozycjaListy &f = projekt.pozycje()[i];
    // A collapsed folder without children hides no files, so it is not reported, though the next
    // test still ends the checks for it.
    if (f.zwiniety && f.maDzieci)
        problemy.append({RodzajProblemu::zwinietyFolder, f.sciezka, f.nazwa,
                         QStringLiteral("Folder zwinięty — jego pliki nie dostają numerów stron; rozwiń go "
                                        "przed drukiem.")});
    // The divider check needs an expanded folder, the project's data and the automatic divider
    // setting; if one of them is missing, nothing more is said about the folder.
    if (f.zwiniety || !projekt.dane() || !projekt.dane()->autoPrzekladka)
        return;
    const std::optional<auto_pliki::PlanFolderu> plan = auto_pliki::zaplanujFolder(
        plikiFolderu(projekt.pozycje(), i), true, false, f.sciezka, projekt.dane()->separator);
    // No plan, or a plan without files, means nothing to report. Otherwise the first planned file
    // name is the one quoted as the missing divider.
    if (plan && !plan->pliki.isEmpty())
        problemy.append({RodzajProblemu::brakPrzekladki, f.sciezka, f.nazwa,
                         QStringLiteral("Brak przekładki „%1” — ustawienia projektu ją przewidują.")
                             .arg(plan->pliki.first())});
}

// The order matters: a file that cannot be printed gets that single problem and no others. The
// remaining checks add up, so one file may be listed for its orientation, its mixed page sizes and
// its footer at once.
void sprawdzPdf(const komorki::Wiersz &w, QList<Problem> &problemy)
{
    const PozycjaListy &p = w.pozycja;
    auto dodaj = [&](RodzajProblemu rodzaj, const QString &opis) {
        problemy.append({rodzaj, p.sciezka, p.nazwa, opis});
    };
    // A reserve file stands for its reserved numbers whatever its PDF holds: the volume
    // prints them as blank pages.
    const bool rezerwa = numeracja::stronyRezerwy(p).has_value();
    const pdf_info::InfoPdf *f = w.fakty;
    if (!rezerwa) {
        if (const std::optional<Niedrukowalny> n = niedrukowalny(f)) {
            dodaj(n->rodzaj, n->opis);
            return;
        }
    }
    // Only a reserve file can leave here: for the others, absent facts or a read error have
    // already ended the checks above. With no facts there is no format or footer to judge.
    if (!f || f->blad)
        return;
    const QString format = f->format();
    // Fitting writes the file anew: a signed file's fix costs its signature, and the list says so
    // before anyone presses "Napraw".
    const QString podpis =
        f->podpisy.podpisany()
            ? QStringLiteral(" Plik jest podpisany elektronicznie — dopasowanie unieważni podpis.")
            : QString();
    // The expected sheets are A4 upright and A3 lying on its side, so a format text starting with
    // the opposite orientation is reported. The fixes later choose the target sheet from the same
    // text.
    if (format.startsWith(QLatin1String("A4 POZ")) || format.startsWith(QLatin1String("A3 PION")))
        dodaj(RodzajProblemu::obroc,
              QStringLiteral("Obróć! — strony leżą w złej orientacji (%1).").arg(format) + podpis);
    if (f->rozneFormaty)
        dodaj(RodzajProblemu::rozneFormaty, QStringLiteral("Strony różnej wielkości (%1).").arg(format));

    const kontrola_pliku::KontrolaPliku k = w.kontrola.value_or(kontrola_pliku::KontrolaPliku{});
    const QString opis = k.opis();
    if (numeracja::przekladka(p)) {
        // A divider carries no footer; only a chapter field that says something else counts.
        if (k.wynik == QStringLiteral("BŁ"))
            dodaj(RodzajProblemu::stopka, QStringLiteral("Przekładka do poprawienia (BŁ): %1").arg(opis));
        // Leaving here keeps a divider without a footer from being reported by the general footer
        // rules below.
        return;
    }
    // A certifying signature that allows no change keeps every stamp out of the file.
    const QString zakaz =
        f->podpisy.zakazZmian
            ? QStringLiteral(" Podpis certyfikujący zabrania zmian — stopki nie można wpisać.")
        : f->podpisy.zabraniaPol()
            ? QStringLiteral(
                  " Podpis certyfikujący pozwala tylko wypełniać formularz — stopki nie można wpisać.")
            : QString();
    // Both branches give the same kind of problem and differ only in wording: "BŁ" is a footer
    // that disagrees, and any other result except "OK" is treated as a missing one.
    if (k.wynik == QStringLiteral("BŁ"))
        dodaj(RodzajProblemu::stopka, QStringLiteral("Stopka się nie zgadza (BŁ): %1").arg(opis) + zakaz);
    else if (k.wynik != QLatin1String("OK"))
        dodaj(RodzajProblemu::stopka,
              (opis.isEmpty() ? QStringLiteral("Brak stopki i numeru strony.")
                              : QStringLiteral("Brak stopki i numeru strony: %1").arg(opis)) +
                  zakaz);
}

} // namespace

std::optional<Niedrukowalny> niedrukowalny(const pdf_info::InfoPdf *f)
{
    // Missing facts share the kind of an unreadable file, so a project still being scanned does
    // not pass as ready.
    if (!f)
        return Niedrukowalny{
            RodzajProblemu::nieczytelny, QStringLiteral("plik jeszcze nie sprawdzony"),
            QStringLiteral("PDF jeszcze nie sprawdzony — poczekaj na koniec sprawdzania plików.")};
    // The reader reports a document without pages as an error; here it keeps its own kind.
    const bool bezStron = f->strony < 1 && (!f->blad || f->rodzaj == pdf_info::RodzajOdczytu::bezStron);
    // A read error with no pages counts as unreadable unless the reader itself gave the pageless
    // kind; an error on a file with a page count of 1 or more is unreadable too.
    if (f->blad && !bezStron)
        return Niedrukowalny{RodzajProblemu::nieczytelny, QStringLiteral("PDF nieczytelny: %1").arg(*f->blad),
                             QStringLiteral("PDF nieczytelny: %1").arg(*f->blad)};
    if (bezStron)
        return Niedrukowalny{RodzajProblemu::bezStron, QStringLiteral("plik nie ma stron"),
                             QStringLiteral("PDF bez stron (0 stron).")};
    // Reached only by a file that was read without error and has pages, but which the writers
    // could not open.
    if (f->bladZapisu)
        return Niedrukowalny{RodzajProblemu::nieczytelny,
                             QStringLiteral("PDF nieczytelny dla wydruku: %1").arg(*f->bladZapisu),
                             QStringLiteral("PDF nieczytelny dla wydruku: %1").arg(*f->bladZapisu)};
    return std::nullopt;
}

QString klucz(RodzajProblemu rodzaj)
{
    // With no default branch, compilers such as GCC and Clang can warn when a new kind has no key
    // here. A value outside the enumeration ends in the empty string below.
    switch (rodzaj) {
    case RodzajProblemu::nieczytelny:
        return QStringLiteral("nieczytelny");
    case RodzajProblemu::bezStron:
        return QStringLiteral("bezStron");
    case RodzajProblemu::stopka:
        return QStringLiteral("stopka");
    case RodzajProblemu::nazwa:
        return QStringLiteral("nazwa");
    case RodzajProblemu::numeracjaPlikow:
        return QStringLiteral("numeracjaPlikow");
    case RodzajProblemu::zwinietyFolder:
        return QStringLiteral("zwinietyFolder");
    case RodzajProblemu::rozneFormaty:
        return QStringLiteral("rozneFormaty");
    case RodzajProblemu::obroc:
        return QStringLiteral("obroc");
    case RodzajProblemu::limitWierszy:
        return QStringLiteral("limitWierszy");
    case RodzajProblemu::limitGlebokosci:
        return QStringLiteral("limitGlebokosci");
    case RodzajProblemu::brakPrzekladki:
        return QStringLiteral("brakPrzekladki");
    }
    return {};
}

QString Przeglad::podsumowanie() const
{
    if (gotowe())
        return QStringLiteral("Gotowe do druku");
    return QStringLiteral("Do poprawienia przed drukiem: %1 (plików PDF: %2)")
        .arg(problemy.size())
        .arg(plikiPdf);
}

QString Przeglad::naglowek() const
{
    const QString pdfy = QStringLiteral("(PDF-ów w projekcie: %1)").arg(plikiPdf);
    if (gotowe())
        return QStringLiteral("Gotowe do druku ") + pdfy;
    const qsizetype n = problemy.size();
    const qsizetype r10 = n % 10;
    const qsizetype r100 = n % 100;
    // Polish plural forms: 1 takes "problem"; numbers ending in 2 to 4 take "problemy", except
    // those ending in 12 to 14; the rest take "problemów". So 3 and 22 give "problemy", while 5,
    // 12, 21 and 112 give "problemów".
    const QString slowo = n == 1                                             ? QStringLiteral("problem")
                          : r10 >= 2 && r10 <= 4 && (r100 < 12 || r100 > 14) ? QStringLiteral("problemy")
                                                                             : QStringLiteral("problemów");
    const int wiersze = wierszeZProblemami();
    // Each arg() fills the lowest place marker still left, so the calls must keep the order of the
    // text. The last call takes two strings and fills %4 and %5 together.
    return QStringLiteral("Do poprawienia: %1 %2 w %3 %4 %5")
        .arg(n)
        .arg(slowo)
        .arg(wiersze)
        .arg(wiersze == 1 ? QStringLiteral("pliku") : QStringLiteral("plikach"), pdfy);
}

int Przeglad::wierszeZProblemami() const
{
    // Paths are counted once: three problems on one file and one on another make 2 rows.
    QSet<QString> sciezki;
    for (const Problem &p : problemy)
        sciezki.insert(p.sciezka);
    return static_cast<int>(sciezki.size());
}

QList<Naprawa> naprawy(const tom::Projekt &projekt, const Przeglad &przeglad)
{
    QStringList nazwy, stopki, a4, a3;
    // The lists keep the order of the problems. Kinds without a case here, such as a collapsed
    // folder or mixed page sizes, have no command and are left for the user.
    for (const Problem &p : przeglad.problemy) {
        switch (p.rodzaj) {
        case RodzajProblemu::nazwa:
        case RodzajProblemu::numeracjaPlikow:
            // A file can have both a name problem and a numbering problem, and one renaming covers
            // both; without this test it would be listed and counted twice.
            if (!nazwy.contains(p.sciezka))
                nazwy << p.sciezka;
            break;
        case RodzajProblemu::stopka:
            stopki << p.sciezka;
            break;
        case RodzajProblemu::obroc: {
            const pdf_info::InfoPdf *f = nullptr;
            // A problem does not store the page format, so it is looked up again by path. A file
            // whose facts are not found goes to the A4 list.
            if (auto it = projekt.infoPdf().constFind(p.sciezka); it != projekt.infoPdf().cend())
                f = &*it;
            (f && f->format().startsWith(QLatin1String("A3")) ? a3 : a4) << p.sciezka;
            break;
        }
        default:
            break;
        }
    }
    QList<Naprawa> wynik;
    if (!nazwy.isEmpty())
        wynik.append({QStringLiteral("nazwy"), QStringLiteral("Zmień nazwy po kolei (%1)").arg(nazwy.size()),
                      QStringLiteral("Wszystkie pliki dostają nazwy docelowe w kolejności tabeli — to "
                                     "zamyka też luki w numerach plików."),
                      nazwy});
    if (!stopki.isEmpty())
        wynik.append(
            {QStringLiteral("stopki"), QStringLiteral("Wpisz stopkę i numer strony (%1)").arg(stopki.size()),
             QStringLiteral("Stopka i numer strony w plikach, których kontrola nie mówi „OK”."), stopki});
    if (!a4.isEmpty())
        wynik.append({QStringLiteral("obroc-a4"), QStringLiteral("Dopasuj do A4 pion (%1)").arg(a4.size()),
                      QStringLiteral("Pliki „Obróć!” w formacie A4 — strony obrócone na A4 pion."), a4});
    if (!a3.isEmpty())
        wynik.append({QStringLiteral("obroc-a3"), QStringLiteral("Dopasuj do A3 poziom (%1)").arg(a3.size()),
                      QStringLiteral("Pliki „Obróć!” w formacie A3 — strony obrócone na A3 poziom."), a3});
    return wynik;
}

Przeglad sprawdzPrzedWydrukiem(const tom::Projekt &projekt)
{
    Przeglad wynik;
    const QList<PozycjaListy> &pozycje = projekt.pozycje();
    for (qsizetype i = 0; i < pozycje.size(); ++i) {
        const PozycjaListy &p = pozycje[i];
        if (p.czyFolder) {
            // An unreadable folder is a problem because its files are absent from the rows and
            // could not be reported one by one. An excluded folder is passed over here and in the
            // check below.
            if (p.blad && !projekt._folderPomijany(p.sciezka))
                wynik.problemy.append({RodzajProblemu::nieczytelny, p.sciezka, p.nazwa,
                                       QStringLiteral("Nie można odczytać folderu: %1 — jego plików nie ma "
                                                      "ani w tabeli, ani w numeracji stron.")
                                           .arg(*p.blad)});
            if (!projekt._folderPomijany(p.sciezka))
                sprawdzFolder(projekt, i, wynik.problemy);
            continue;
        }
        const komorki::Wiersz w = komorki::przygotuj(projekt, p);
        // This comes before the naming tests and the counter, so excluded rows and files other
        // than PDFs add neither problems nor to the number of PDFs.
        if (w.wykluczony || !czyPdf(p))
            continue;
        if (w.nazwa && w.nazwa->zmianaNazwy())
            wynik.problemy.append({RodzajProblemu::nazwa, p.sciezka, p.nazwa,
                                   QStringLiteral("Nazwa do zmiany na „%1”.").arg(w.nazwa->nowaNazwa)});
        // Tested apart from the name change above, so one file may get both entries.
        if (w.nazwa && (w.nazwa->oznaczenia.contains(QStringLiteral("Nr1;")) ||
                        w.nazwa->oznaczenia.contains(QStringLiteral("Nr2;"))))
            wynik.problemy.append(
                {RodzajProblemu::numeracjaPlikow, p.sciezka, p.nazwa, uwagaNumeracji(*w.nazwa)});
        // Counted before the file's own checks, so unreadable PDFs and reserve files are included
        // in the total.
        ++wynik.plikiPdf;
        sprawdzPdf(w, wynik.problemy);
    }
    // What the tree's limits kept out of the table, counted and named where the tree was read.
    if (projekt.pozaDrzewem().wierszy > 0 && !pozycje.isEmpty()) {
        // The rows cut off have no entry to point at, so the last row shown carries the problem.
        // If that row already has one, the count of rows with problems does not grow.
        const PozycjaListy &ostatni = pozycje.last();
        wynik.problemy.append(
            {RodzajProblemu::limitWierszy, ostatni.sciezka, ostatni.nazwa,
             QStringLiteral("Tabela kończy się na %1 wierszach — dalszych %2%3 nie ma ani w tabeli, ani "
                            "w numeracji stron.")
                 .arg(drzewo::maksWierszy)
                 .arg(projekt.pozaDrzewem().wiecejWierszy ? QStringLiteral("ponad ") : QString())
                 .arg(projekt.pozaDrzewem().wierszy)});
    }
    // These folders are reported by path, with the name taken from the path's last part, and each
    // one gets its own entry.
    for (const QString &folder : projekt.pozaDrzewem().folderyZaGlebokie)
        wynik.problemy.append({RodzajProblemu::limitGlebokosci, folder, drzewo::nazwaOstatnia(folder),
                               QStringLiteral("Folder głębiej niż %1 poziomów: jego zawartości nie ma ani w "
                                              "tabeli, ani w numeracji stron.")
                                   .arg(drzewo::maksPoziom)});
    return wynik;
}

} // namespace tkm::przeglad_wydruku
