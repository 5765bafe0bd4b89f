/*
 * Plans a project's print volume, words the plan for the user and has it written by a background
 * job. zaplanujWydruk goes once through the project's rows and sorts them into documents, files
 * left out with a reason, and counts. The text functions and kolizjaZeZrodlem read only the
 * finished plan, so what the user confirms is what gets written. WydrukTomu takes the plan by
 * value, and its job turns every step the PDF writer reports into a progress line.
 */
#include "app/tom/wydruk_tomu.h"

#include "app/pdf_forming/zadanie_pdf.h"
#include "app/platforma/platforma.h"
#include "app/tom/komorki.h"
#include "app/tom/projekt.h"
#include "app/tom/tekst.h"
#include "app/tom/wsad_pdf.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace tkm::tom {

namespace {

// The name is typed out again in the text of tekstPotwierdzenia, so the two must change together.
// Volumes left in a folder under a former name would no longer be recognised by wFolderzeWydruku.
const QString folderWydrukuNazwa = QStringLiteral("PDF wydruk");

// A file of the print folder itself: earlier volumes never go into the next one, whatever
// the settings exclude.
bool wFolderzeWydruku(const QString &folderWydruku, const drzewo::PozycjaListy &wiersz)
{
    // The added slash keeps a sibling from matching: with "/p/PDF wydruk" as the folder, "/p/PDF
    // wydruk 2/a.pdf" is not inside it. An empty folder has to be ruled out first, or the prefix
    // would be a bare "/" and match absolute paths at large.
    return !folderWydruku.isEmpty() &&
           QDir::cleanPath(wiersz.sciezka).startsWith(folderWydruku + QLatin1Char('/'), Qt::CaseInsensitive);
}

// The same file, whatever the spelling of its path: on Windows letter case and separators
// differ, and a link may point at the source.
QString kanoniczna(const QString &sciezka)
{
    const QString prawdziwa = platforma::sciezkaKanoniczna(sciezka);
    // When no canonical path comes back, the absolute one stands in, so a relative spelling can
    // still be compared with a full path.
    return QDir::cleanPath(prawdziwa.isEmpty() ? QFileInfo(sciezka).absoluteFilePath() : prawdziwa);
}

} // namespace

PlanWydruku zaplanujWydruk(const tom::Projekt &projekt, const QDateTime &teraz)
{
    PlanWydruku plan;
    // A project without data is planned with the defaults, so the code below needs no check of its
    // own.
    const dane_projektu::DaneProjektu &dane =
        projekt.dane() ? *projekt.dane() : dane_projektu::domyslneDaneProjektu();
    wydruk_pdf::OpisTomu &opis = plan.opis;
    opis.dwustronnie = dane.drukDwustronny;
    opis.tytul = projekt._tytulProjektu();
    opis.data = teraz;
    QString folderWydruku;
    // With no project folder both paths stay empty, and wFolderzeWydruku then answers false for
    // every row.
    if (projekt.folder()) {
        plan.folderWydruku = platforma::polaczSciezke(*projekt.folder(), folderWydrukuNazwa);
        folderWydruku = QDir::cleanPath(plan.folderWydruku);
    }
    plan.baza = wydruk_pdf::bazaNazwyTomu(dane.numerProjektu, dane.projekt, teraz.date());
    plan.problemy = przeglad_wydruku::sprawdzPrzedWydrukiem(projekt).problemy;

    for (const drzewo::PozycjaListy &wiersz : projekt.pozycje()) {
        if (wiersz.czyFolder) {
            // The numbering gives a collapsed folder's files no numbers, so the volume leaves
            // them out too: printed numbers must match the table.
            if (wiersz.zwiniety && wiersz.maDzieci && !projekt._folderPomijany(wiersz.sciezka))
                plan.zwinieteFoldery << wiersz.nazwa;
            continue;
        }
        // The extension is compared without letter case, so "A.PDF" counts too. Rows dropped here
        // leave no trace in the plan, unlike those put into opis.pominiete below.
        if (!wiersz.nazwa.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ||
            projekt._pomijanyPdf(wiersz))
            continue;
        // Tested after _pomijanyPdf, so the count holds only files that check let through.
        if (wFolderzeWydruku(folderWydruku, wiersz)) {
            ++plan.zFolderuWydruku;
            continue;
        }
        // A reserve file stands for its reserved numbers: the volume prints them as blank
        // pages and never reads its PDF.
        const std::optional<int> rezerwa = numeracja::stronyRezerwy(wiersz);
        const auto fakty = projekt.infoPdf().constFind(wiersz.sciezka);
        if (!rezerwa) {
            if (const std::optional<przeglad_wydruku::Niedrukowalny> n =
                    przeglad_wydruku::niedrukowalny(fakty == projekt.infoPdf().cend() ? nullptr : &*fakty)) {
                // A refused file leaves a gap and does not shift the others: ranges are taken from
                // the project's numbering below, not counted up in this loop.
                opis.pominiete.push_back({wiersz.nazwa, n->powod});
                continue;
            }
        }
        wydruk_pdf::DokumentTomu d;
        d.sciezka = wiersz.sciezka;
        d.nazwa = wiersz.nazwa;
        d.grupa = projekt._folderRodzica(wiersz.sciezka);
        d.zakres = projekt._zakresStrony(wiersz);
        // The one builder of a row's footer, as the footer command stamps it.
        d.stopka = wsad_pdf::parametryStopki(projekt, wiersz, true, true);
        // The divider is tested first, so a row that is both a divider and a reserve is printed as
        // a divider and gets no stronRezerwy. A row that is neither keeps the default kind.
        if (numeracja::przekladka(wiersz)) {
            d.rodzaj = wydruk_pdf::RodzajDokumentu::przekladka;
        } else if (rezerwa) {
            d.rodzaj = wydruk_pdf::RodzajDokumentu::rezerwa;
            d.stronRezerwy = *rezerwa;
        }
        // A maximum is needed because ranges need not rise from row to row: ends of 12, 40 and 20
        // give 40. The end comes from zakresStopki because a reserve file's numbers reach past its
        // own pages.
        if (!d.zakres.isEmpty())
            plan.ostatniaStrona = std::max(
                plan.ostatniaStrona, wsad_pdf::zakresStopki(projekt, wiersz, d.stopka.pierwszyNumer).second);
        opis.dokumenty.push_back(d);
    }
    return plan;
}

// The first four lines are always there; each later block appears only when it has something to
// tell.
QString PlanWydruku::tekstPotwierdzenia() const
{
    QStringList linie;
    linie << QStringLiteral("Do wydruku: dokumentów %1 (%2, druk %3).")
                 .arg(opis.dokumenty.size())
                 .arg(ostatniaStrona > 0
                          ? QStringLiteral("numery stron %1–%2")
                                .arg(numeracja::numerStrony(1), numeracja::numerStrony(ostatniaStrona))
                          : QStringLiteral("bez numerów stron"),
                      opis.dwustronnie ? QStringLiteral("dwustronny — puste tyły kartek bez numerów")
                                       : QStringLiteral("jednostronny"));
    linie << QStringLiteral("Plik: %1")
                 .arg(QDir::toNativeSeparators(
                     platforma::polaczSciezke(folderWydruku, baza + QStringLiteral(".pdf"))));
    linie << QStringLiteral(
        "Stopki i numery stron wpisujemy według obecnej numeracji (kolumna NR), spłaszczone "
        "do treści stron. Pliki źródłowe się nie zmieniają.");
    linie << QStringLiteral("Pliki w zwiniętych folderach, tak jak w numeracji, nie mają numerów stron i nie "
                            "wchodzą do wydruku.");
    // The count is filled in before the names, so a folder name that contains "%1" is not taken
    // for a placeholder.
    if (!zwinieteFoldery.isEmpty())
        linie << QStringLiteral("Zwinięte foldery (%1): %2 — rozwiń je, żeby je wydrukować.")
                     .arg(zwinieteFoldery.size())
                     .arg(zwinieteFoldery.join(QStringLiteral(", ")));
    if (zFolderuWydruku > 0)
        linie << QStringLiteral(
                     "Pliki w folderze „PDF wydruk”: %1 — nie wchodzą do wydruku; wyklucz ten folder w "
                     "danych projektu, żeby nie zajmowały numerów stron.")
                     .arg(zFolderuWydruku);
    QSet<QString> pominieteNazwy;
    if (!opis.pominiete.empty()) {
        linie << QString() << QStringLiteral("Pominięte pliki: %1").arg(opis.pominiete.size());
        for (const wydruk_pdf::Pominiety &p : opis.pominiete) {
            // Both texts go into one arg call, which replaces them in a single pass; a "%2" inside
            // a file name stays as it is.
            linie << QStringLiteral("  %1 — %2").arg(p.nazwa, p.powod);
            pominieteNazwy.insert(p.nazwa);
        }
    }
    // What the lines above already say is not listed again. Footers stamped in the files
    // themselves do not reach the volume (it stamps its own), so they are only counted.
    QStringList doSprawdzenia;
    int stopkiWPlikach = 0;
    for (const przeglad_wydruku::Problem &p : problemy) {
        if (pominieteNazwy.contains(p.nazwa) || p.rodzaj == przeglad_wydruku::RodzajProblemu::zwinietyFolder)
            continue;
        if (p.rodzaj == przeglad_wydruku::RodzajProblemu::stopka)
            ++stopkiWPlikach;
        else
            doSprawdzenia << QStringLiteral("  %1 — %2").arg(p.nazwa, p.opis);
    }
    if (stopkiWPlikach > 0)
        linie << QStringLiteral(
                     "Pliki ze stopką niezgodną z numeracją: %1 — w wydruku każda strona dostaje stopkę "
                     "według obecnej numeracji.")
                     .arg(stopkiWPlikach);
    if (!doSprawdzenia.isEmpty()) {
        // Only the list is cut, not the count: with 23 problems the heading says 23, 20 lines
        // follow and the last one reads "… i 3 więcej".
        constexpr qsizetype pokazywane = 20;
        linie << QString()
              << QStringLiteral(
                     "Sprawdź przed wydrukiem — do poprawienia: %1 (możesz mimo to utworzyć wydruk)")
                     .arg(doSprawdzenia.size());
        linie << doSprawdzenia.mid(0, pokazywane);
        if (doSprawdzenia.size() > pokazywane)
            linie << QStringLiteral("  … i %1 więcej").arg(doSprawdzenia.size() - pokazywane);
    }
    return linie.join(QLatin1Char('\n'));
}

// The output path is resolved once and compared with each document's path resolved the same way.
// The first match ends the search and gives the name to show to the user.
QString kolizjaZeZrodlem(const PlanWydruku &plan, const QString &wyjscie)
{
    const QString cel = kanoniczna(wyjscie);
    for (const wydruk_pdf::DokumentTomu &d : plan.opis.dokumenty)
        // Letter case is ignored everywhere: on Windows it names the same file, and elsewhere
        // refusing a name that differs only in case loses nothing.
        if (QString::compare(kanoniczna(d.sciezka), cel, Qt::CaseInsensitive) == 0)
            return d.nazwa;
    return {};
}

QString tytulRaportuWydruku(const wydruk_pdf::ZapisTomu &zapis)
{
    // An empty path marks a volume that was not saved. It is tested first, so a failure with files
    // left out is not announced as saved.
    if (zapis.sciezka.isEmpty())
        return QStringLiteral("Eksport PDF — błąd");
    if (!zapis.tom.pominiete.empty())
        return QStringLiteral("Eksport PDF — zapisano z pominięciem plików: %1")
            .arg(zapis.tom.pominiete.size());
    return QStringLiteral("Eksport PDF — gotowe");
}

QString pytanieOPominiecie(const PlanWydruku &plan)
{
    QStringList linie;
    // The gaps come from the fixed numbering: if a file left out held pages 5–8, the print goes
    // from 4 straight to 9.
    linie << QStringLiteral("Pominąć %1? Numery stron będą miały luki — strony tych plików nie wejdą do "
                            "wydruku, a numery pozostałych się nie zmienią.")
                 .arg(tekst::plikow(static_cast<int>(plan.opis.pominiete.size())));
    for (const wydruk_pdf::Pominiety &p : plan.opis.pominiete)
        linie << QStringLiteral("  %1 — %2").arg(p.nazwa, p.powod);
    return linie.join(QLatin1Char('\n'));
}

QString tekstKroku(const wydruk_pdf::KrokTomu &krok)
{
    // The fields i and n count documents while joining but pages while checking. There is no
    // default branch, so compilers that warn about unhandled enumerators can point here when a
    // stage is added.
    switch (krok.etap) {
    case wydruk_pdf::KrokTomu::Etap::dokument:
        return QStringLiteral("%1/%2 — %3").arg(krok.i).arg(krok.n).arg(krok.plik);
    case wydruk_pdf::KrokTomu::Etap::zapis:
        return QStringLiteral("Zapisuję wydruk… %1 MB").arg(komorki::formatujMB(krok.bajty));
    case wydruk_pdf::KrokTomu::Etap::kontrola:
        return QStringLiteral("Sprawdzam wydruk… strona %1 z %2").arg(krok.i).arg(krok.n);
    }
    return {};
}

// --- The running volume --------------------------------------------------------------------

WydrukTomu::WydrukTomu(QObject *rodzic)
    : QObject(rodzic)
    , praca(this, [this] { Q_EMIT zmienionoPostep(); })
{
}

void WydrukTomu::uruchom(PlanWydruku plan, std::function<void(const wydruk_pdf::ZapisTomu &)> koniec)
{
    // The job owns the plan and a copy of przedDokumentem and does not capture this object.
    // Setting the hook after the start therefore has no effect on a running volume.
    praca.uruchom(
        std::nullopt,
        [plan = std::move(plan), przed = przedDokumentem](const auto &zglos) {
            // The footer font is read from disk here, away from the screen.
            wydruk_pdf::OpisTomu opis = plan.opis;
            // The captured plan is const inside the job, so the font goes into a copy of the
            // description. Planning leaves the footers' font empty; this one load serves the whole
            // volume.
            opis.czcionka = formowanie_pdf::stopkaZCzcionka({}).czcionka;
            return wydruk_pdf::zapiszTomWFolderze(
                opis, plan.folderWydruku, plan.baza, [&](const wydruk_pdf::KrokTomu &krok) {
                    // With 12 documents the hook gets 1 to 12 while they are joined and 13 at each
                    // later step.
                    if (przed)
                        przed(krok.etap == wydruk_pdf::KrokTomu::Etap::dokument
                                  ? krok.i
                                  : static_cast<int>(opis.dokumenty.size()) + 1);
                    // The answer of zglos is handed back to the writer, which is how a stop asked
                    // for by przerwij reaches it between steps.
                    return zglos(tekstKroku(krok));
                });
        },
        std::move(koniec));
}

void WydrukTomu::przerwij()
{
    praca.przerwij();
}

} // namespace tkm::tom
