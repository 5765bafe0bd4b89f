#include "app/pdf_forming/wydruk_pdf.h"

#include "app/pdf_forming/auto_pliki.h"
#include "app/pdf_forming/czcionki_pdf.h"
#include "app/pdf_forming/grafika_pdf.h"
#include "app/pdf_forming/pola_pdf.h"
#include "app/pdf_forming/pola_stopki.h"
#include "app/pdf_forming/skrot_pdf.h"
#include "app/pdf_forming/zakladki_pdf.h"
#include "app/platforma/wolna_nazwa.h"
#include "app/project/drzewo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <qpdf/Constants.h>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <set>

namespace tkm::wydruk_pdf {

namespace {

constexpr pdf::Rozmiar a4{595.28, 841.89};
constexpr double tolerancja = 3; // points: scanners and drawing programs round page sizes
constexpr pdf::Kolor niebieski{0, 0, 255};

// The detail beside a message, when the library said more than the message does.
QString szczegolyObok(const std::exception &e, const QString &komunikat)
{
    const QString szczegoly = pdf::szczegolyBledu(e);
    return szczegoly == komunikat ? QString() : szczegoly;
}

bool wiekszaNizA4(pdf::Rozmiar s)
{
    return std::max(s.szerokosc, s.wysokosc) > a4.wysokosc + tolerancja ||
           std::min(s.szerokosc, s.wysokosc) > a4.szerokosc + tolerancja;
}

bool miesciSieNaA4Pion(pdf::Rozmiar s)
{
    return s.szerokosc <= a4.szerokosc + tolerancja && s.wysokosc <= a4.wysokosc + tolerancja;
}

// The old footer and page-number fields of a document go without a trace: the volume stamps
// the current numbering, and a stale number flattened beside it would print twice.
void usunStareStopki(pdf::DokumentPdf &dokument)
{
    pdf::FormularzPdf formularz(dokument);
    std::vector<pdf::PoleFormularza> stare;
    for (const pdf::PoleFormularza &pole : formularz.pola())
        if (formowanie_pdf::czyPoleNumeracji(pole.nazwa))
            stare.push_back(pole);
    if (!stare.empty())
        formularz.usun(stare);
}

// Everything a printer prints of the annotations and form fields goes into the page's content
// (values without an appearance get one first); what does not print is dropped, so the volume
// is final and carries no field, link or note that points back into its source.
QString splaszcz(pdf::DokumentPdf &dokument)
{
    QString blad;
    QPDF &q = dokument.qpdf();
    try {
        // Values drawn into appearances the copy keeps: qpdf's own generation draws them only
        // when the stream is read, which a copy into the volume does not do.
        pdf::FormularzPdf(dokument).przygotujWyglady({});
        QPDFPageDocumentHelper(q).flattenAnnotations(an_print);
    } catch (const std::exception &e) {
        blad = pdf::powodBledu(e);
    }
    for (int i = 0; i < dokument.liczbaStron(); ++i) {
        QPDFObjectHandle strona = dokument.stronaObiekt(i);
        strona.removeKey("/Annots");
    }
    return blad;
}

// Where a source page lands: a page of `rozmiar`, its content straightened as a viewer shows
// it, turned a quarter when it is fitted onto A4 across its orientation, scaled by `skala`.
struct Umieszczenie
{
    pdf::Rozmiar rozmiar;
    bool obrocona = false;
    double skala = 1;
};

Umieszczenie umiesc(pdf::Rozmiar widoczna, bool dopasuj)
{
    if (!dopasuj)
        return {widoczna, false, 1};
    const bool obrocona = widoczna.szerokosc > widoczna.wysokosc;
    const double b = obrocona ? widoczna.wysokosc : widoczna.szerokosc;
    const double c = obrocona ? widoczna.szerokosc : widoczna.wysokosc;
    return {a4, obrocona, std::min(a4.szerokosc / b, a4.wysokosc / c)};
}

// Returns the template's resource name on the page.
std::string rysujZrodlo(pdf::GrafikaPdf &g, const pdf::SzablonStrony &s, int obrot, pdf::Rozmiar zrodlo,
                        pdf::Rozmiar widoczna, const Umieszczenie &u)
{
    const double b = (u.obrocona ? widoczna.wysokosc : widoczna.szerokosc) * u.skala;
    const double c = (u.obrocona ? widoczna.szerokosc : widoczna.wysokosc) * u.skala;
    // Top-left, y-down space, angles clockwise: centring moves right and down.
    g.przesun((u.rozmiar.szerokosc - b) / 2, (u.rozmiar.wysokosc - c) / 2);
    if (u.obrocona) {
        g.przesun(b, 0);
        g.obroc(90);
    }
    g.skaluj(u.skala, u.skala);
    // /Rotate turns the page clockwise; the content is turned the same way.
    if (obrot == 90) {
        g.przesun(zrodlo.wysokosc, 0);
        g.obroc(90);
    } else if (obrot == 180) {
        g.przesun(zrodlo.szerokosc, zrodlo.wysokosc);
        g.obroc(180);
    } else if (obrot == 270) {
        g.przesun(0, zrodlo.szerokosc);
        g.obroc(270);
    }
    return g.rysujSzablon(s, 0, 0, zrodlo.szerokosc, zrodlo.wysokosc);
}

// A page of the volume that shows a source page: where it is, and the digest of what it
// must show.
struct KopiaStrony
{
    int strona = 0; // in the volume, from 0
    std::string zasob;
    QByteArray skrot;
    QString plik;
    int stronaZrodla = 0; // from 1
};

// The volume being joined: the output document and what the report needs.
class Tom
{
public:
    explicit Tom(const OpisTomu &opis)
        : opis(opis)
        , dokument(pdf::DokumentPdf::pusty())
    {
    }

    // Returns the number of pages added, or throws for a source that cannot be joined.
    int dolacz(const DokumentTomu &d)
    {
        if (d.rodzaj == RodzajDokumentu::rezerwa)
            return rezerwa(d);
        const QByteArray bajty = formowanie_pdf::czytajZrodlo(d.sciezka);
        pdf::DokumentPdf zrodlo = pdf::DokumentPdf::zBajtow(bajty);
        const int n = zrodlo.liczbaStron();
        if (n < 1)
            throw pdf::BladPdf(QStringLiteral("plik nie ma stron"));
        const bool przekladka = d.rodzaj == RodzajDokumentu::przekladka;
        if (!przekladka) {
            usunStareStopki(zrodlo);
            formowanie_pdf::usunWtopioneStopki(zrodlo);
        }
        if (const QString blad = splaszcz(zrodlo); !blad.isEmpty())
            uwaga(d.nazwa,
                  QStringLiteral("pól i adnotacji nie udało się spłaszczyć (%1) — pominięte").arg(blad));

        pdf::WspolneSzablony wspolne;
        const auto pozyczony = [&zrodlo, &wspolne](int i) {
            return zrodlo.szablonPozyczony(i, wspolne.uzyte);
        };
        pdf::SkrotyObiektow skroty;
        QStringList uwagiPol;
        for (int i = 0; i < n; ++i) {
            const std::optional<pdf::SzablonStrony> s = zrodlo.szablonWspolny(i, wspolne, pozyczony);
            if (!s)
                uwagiPol << QStringLiteral("strona %1: brak treści do przeniesienia").arg(i + 1);
            const int obrot = zrodlo.obrotStrony(i);
            const pdf::Rozmiar r = zrodlo.rozmiarStrony(i);
            const bool poprzecznie = obrot == 90 || obrot == 270;
            const pdf::Rozmiar widoczna = poprzecznie ? pdf::Rozmiar{r.wysokosc, r.szerokosc} : r;
            const Umieszczenie u =
                umiesc(widoczna, opis.dopasujDoA4 && !przekladka && !miesciSieNaA4Pion(widoczna));
            const int strona = dokument.nowaStrona(u.rozmiar);
            pdf::GrafikaPdf g = dokument.grafika(strona);
            if (s) {
                // Taken from the source before the copy, so that the check after writing
                // compares the volume with the source and not with itself.
                const QByteArray skrot = skroty.skrot(s->forma);
                g.zapiszStan();
                const std::string zasob = rysujZrodlo(g, *s, obrot, r, widoczna, u);
                g.przywrocStan();
                if (!zasob.empty())
                    kopie.push_back({strona, zasob, skrot, d.nazwa, i + 1});
            }
            if (!przekladka)
                stopka(g, u.rozmiar, i + 1, n, d.stopka, uwagiPol);
            g.zakoncz();
            policzFormat(u.rozmiar);
        }
        if (!uwagiPol.isEmpty())
            uwaga(d.nazwa,
                  uwagiPol.size() == 1
                      ? uwagiPol.front()
                      : QStringLiteral("%1 (i %2 podobnych)").arg(uwagiPol.front()).arg(uwagiPol.size() - 1));
        return n;
    }

    void pustyTyl(const QString &poPliku)
    {
        const int ostatnia = dokument.liczbaStron() - 1;
        const int strona = dokument.nowaStrona(dokument.rozmiarStrony(ostatnia));
        pusteTyly.push_back({poPliku, strona + 1});
    }

    int liczbaStron() const { return zapisanych ? *zapisanych : dokument.liczbaStron(); }

    // Drops the pages from `stron` on (and the blank backs among them).
    void cofnijDo(int stron)
    {
        QPDF &q = dokument.qpdf();
        while (dokument.liczbaStron() > stron)
            q.removePage(dokument.stronaObiekt(dokument.liczbaStron() - 1));
        pusteTyly.erase(std::remove_if(pusteTyly.begin(), pusteTyly.end(),
                                       [stron](const PustyTyl &t) { return t.strona > stron; }),
                        pusteTyly.end());
        kopie.erase(std::remove_if(kopie.begin(), kopie.end(),
                                   [stron](const KopiaStrony &k) { return k.strona >= stron; }),
                    kopie.end());
    }

    QByteArray zapisz(const std::vector<pdf::Zakladka> &zakladki, const Postep &postep)
    {
        pdf::ustawZakladki(dokument, zakladki);
        QPDFObjectHandle katalog = dokument.qpdf().getRoot();
        if (dokument.liczbaStron() > 0) {
            QPDFObjectHandle otwarcie = QPDFObjectHandle::newArray();
            otwarcie.appendItem(dokument.stronaObiekt(0));
            otwarcie.appendItem(QPDFObjectHandle::newName("/Fit"));
            katalog.replaceKey("/OpenAction", otwarcie);
        }
        if (!zakladki.empty())
            katalog.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
        katalog.replaceKey("/Lang", QPDFObjectHandle::newUnicodeString("pl-PL"));

        QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
        if (!opis.tytul.trimmed().isEmpty())
            info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(opis.tytul.trimmed().toStdString()));
        const QDateTime data = opis.data.isValid() ? opis.data : QDateTime::currentDateTime();
        info.replaceKey("/Subject", QPDFObjectHandle::newUnicodeString(
                                        QStringLiteral("Wydruk do podpisu z %1")
                                            .arg(data.date().toString(QStringLiteral("yyyy-MM-dd")))
                                            .toStdString()));
        const std::string znacznik = "D:" + data.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
        info.replaceKey("/CreationDate", QPDFObjectHandle::newString(znacznik));
        info.replaceKey("/ModDate", QPDFObjectHandle::newString(znacznik));
        info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString("Teczkomat"));
        dokument.qpdf().getTrailer().replaceKey("/Info", dokument.qpdf().makeIndirectObject(info));

        if (postep && !postep({KrokTomu::Etap::zapis, 0, 0, {}, 0}))
            throw pdf::PrzerwanyZapis();
        // The volume has no fields: its font keeps only the characters its footers show.
        dokument.osadzajTylkoUzyteZnaki();
        QByteArray bajty = dokument.zapiszZwarcie([&postep](qint64 bajty) {
            return !postep || postep({KrokTomu::Etap::zapis, 0, 0, {}, bajty});
        });
        // The document is gone before the volume is read back: with tens of thousands of pages
        // it holds as much as the check does.
        zapisanych = dokument.liczbaStron();
        dokument = pdf::DokumentPdf::pusty();
        return bajty;
    }

    // Reads the written volume back: it has the pages joined, and each page that shows a
    // source page shows exactly that page's content and resources. Throws BladPdf otherwise.
    void sprawdz(const QByteArray &bajty, const Postep &postep) const
    {
        QPDF q;
        q.setSuppressWarnings(true);
        std::vector<QPDFObjectHandle> strony;
        try {
            q.processMemoryFile("wydruk", bajty.constData(), static_cast<size_t>(bajty.size()));
            strony = q.getAllPages();
        } catch (const std::exception &e) {
            throw pdf::BladPdf(
                QStringLiteral("Zapisanego wydruku nie da się odczytać (%1) — nic nie zapisano.")
                    .arg(pdf::powodBledu(e)),
                pdf::szczegolyBledu(e));
        }
        const int n = liczbaStron();
        if (static_cast<int>(strony.size()) != n)
            throw pdf::BladPdf(QStringLiteral("Zapisany wydruk ma %1 stron zamiast %2 — nic nie zapisano.")
                                   .arg(strony.size())
                                   .arg(n));
        pdf::SkrotyObiektow skroty;
        for (const KopiaStrony &k : kopie) {
            if (postep && !postep({KrokTomu::Etap::kontrola, k.strona + 1, n, k.plik, bajty.size()}))
                throw pdf::PrzerwanyZapis();
            QByteArray skrot;
            try {
                QPDFObjectHandle forma = strony[static_cast<std::size_t>(k.strona)]
                                             .getKey("/Resources")
                                             .getKey("/XObject")
                                             .getKey("/" + k.zasob);
                if (forma.isStream())
                    skrot = skroty.skrot(forma);
            } catch (const std::exception &) {
                // Compared as missing below.
            }
            if (skrot != k.skrot)
                throw pdf::BladPdf(
                    QStringLiteral("Strona %1 wydruku nie pokazuje strony %2 pliku %3 — wydruk "
                                   "nie przeszedł kontroli i nie został zapisany.")
                        .arg(k.strona + 1)
                        .arg(k.stronaZrodla)
                        .arg(k.plik));
        }
    }

    QStringList uwagi;
    std::vector<PustyTyl> pusteTyly;
    int stronWiekszychA4 = 0;

private:
    std::vector<KopiaStrony> kopie;
    std::optional<int> zapisanych; // pages of the volume once written

    void uwaga(const QString &nazwa, const QString &tekst)
    {
        uwagi << QStringLiteral("%1: %2").arg(nazwa, tekst);
    }

    void policzFormat(pdf::Rozmiar r)
    {
        if (wiekszaNizA4(r))
            ++stronWiekszychA4;
    }

    // The footer command's fields of page `i` of `n`, drawn the way they look once flattened.
    void stopka(pdf::GrafikaPdf &g, pdf::Rozmiar rozmiar, int i, int n,
                const formowanie_pdf::ParametryStopki &p, QStringList &uwagiPol)
    {
        formowanie_pdf::ParametryStopki zCzcionka = p;
        zCzcionka.czcionka = opis.czcionka;
        for (const formowanie_pdf::PoleStopkiStrony &pole :
             formowanie_pdf::polaStopkiStrony(rozmiar, i, n, zCzcionka)) {
            uwagiPol << pole.uwagi;
            pdf::rysujPole(dokument, g, pole.prostokat, pole.wyglad);
        }
    }

    // The reserved numbers as blank A4 pages, each with its number, its footer and the range
    // text where the reserve file's field shows it.
    int rezerwa(const DokumentTomu &d)
    {
        const int n = std::max(d.stronRezerwy, 1);
        const int od = d.stopka.pierwszyNumer;
        const QString tekst =
            d.stopka.rezerwa ? d.stopka.rezerwa->trimmed() : auto_pliki::tekstRezerwy(od, od + n - 1);
        const pdf::Prostokat pole = auto_pliki::prostokatPolaRezerwy(a4);
        pdf::WygladPola wyglad;
        wyglad.tekst = tekst;
        wyglad.wyrownanie = pdf::Wyrownanie::doSrodka;
        wyglad.kolorTekstu = niebieski;
        const double stopien = czcionki_pdf::dopasujStopien({pole.szerokosc, pole.wysokosc}, tekst, 12);
        wyglad.czcionka = czcionkaWStopniu(stopien);
        QStringList uwagiPol;
        for (int i = 1; i <= n; ++i) {
            const int strona = dokument.nowaStrona(a4);
            pdf::GrafikaPdf g = dokument.grafika(strona);
            pdf::rysujPole(dokument, g, pole, wyglad);
            stopka(g, a4, i, n, d.stopka, uwagiPol);
            g.zakoncz();
        }
        return n;
    }

    pdf::CzcionkaPdf czcionkaWStopniu(double stopien) const
    {
        if (opis.czcionka) {
            try {
                return pdf::CzcionkaPdf::zTrueType(*opis.czcionka, stopien);
            } catch (const pdf::BladPdf &) {
                // An unreadable font gives the standard one, as the footers do.
            }
        }
        return pdf::CzcionkaPdf::helvetica(stopien);
    }

    const OpisTomu &opis;
    pdf::DokumentPdf dokument;
};

// Why the volume was not made: the files it would have had to leave out, each with its reason.
QString tekstPominietych(const std::vector<Pominiety> &pominiete)
{
    QStringList linie;
    linie << (pominiete.size() == 1
                  ? QStringLiteral("Plik nie może wejść do wydruku — wydruk nie został zapisany:")
                  : QStringLiteral(
                        "Pliki, które nie mogą wejść do wydruku (%1) — wydruk nie został zapisany:")
                        .arg(pominiete.size()));
    for (const Pominiety &p : pominiete)
        linie << QStringLiteral("  %1 — %2").arg(p.nazwa, p.powod);
    return linie.join(QLatin1Char('\n'));
}

QString tytulZakladki(const DokumentTomu &d)
{
    const QString nazwa = drzewo::nazwaBezRozszerzenia(d.nazwa);
    return d.zakres.isEmpty() ? nazwa : QStringLiteral("%1 (%2)").arg(nazwa, d.zakres);
}

} // namespace

WynikTomu zlozTom(const OpisTomu &opis, const Postep &postep)
{
    WynikTomu wynik;
    wynik.pominiete = opis.pominiete;
    if (!opis.pomijajBledne && !opis.pominiete.empty())
        throw pdf::BladPdf(tekstPominietych(opis.pominiete));
    Tom tom(opis);
    std::vector<pdf::Zakladka> zakladki;
    const int n = static_cast<int>(opis.dokumenty.size());
    bool czekaNaTyl = false; // the last document joined ended on a right-hand page
    QString poprzedni;
    for (int i = 0; i < n; ++i) {
        const DokumentTomu &d = opis.dokumenty[static_cast<std::size_t>(i)];
        if (postep && !postep({KrokTomu::Etap::dokument, i + 1, n, d.nazwa, 0})) {
            wynik.przerwano = true;
            return wynik;
        }
        // The back of the previous document's last sheet stays blank, so that this one
        // starts on a right-hand page.
        const int przed = tom.liczbaStron();
        const int pierwsza = przed + (czekaNaTyl ? 1 : 0);
        int dodane = 0;
        try {
            if (czekaNaTyl)
                tom.pustyTyl(poprzedni);
            dodane = tom.dolacz(d);
        } catch (const std::exception &e) {
            const QString powod = pdf::komunikatBledu(e);
            if (!opis.pomijajBledne)
                throw pdf::BladPdf(tekstPominietych({{d.nazwa, powod, {}}}), szczegolyObok(e, powod));
            // Nothing of a document that could not be joined stays, not even its blank back:
            // the next one still needs it.
            tom.cofnijDo(przed);
            wynik.pominiete.push_back({d.nazwa, powod, szczegolyObok(e, powod)});
            continue;
        }
        ++wynik.dokumenty;
        poprzedni = d.nazwa;
        czekaNaTyl = opis.dwustronnie && dodane % 2 == 1;

        pdf::Zakladka dziecko{tytulZakladki(d), pierwsza, 0, 0, std::nullopt, {}};
        if (zakladki.empty() || zakladki.back().tytul != d.grupa)
            zakladki.push_back({d.grupa, pierwsza, 0, 0, std::nullopt, {}});
        zakladki.back().dzieci.push_back(dziecko);
    }
    if (tom.liczbaStron() > 0) {
        try {
            wynik.bajty = tom.zapisz(zakladki, postep);
            tom.sprawdz(wynik.bajty, postep);
        } catch (const pdf::PrzerwanyZapis &) {
            wynik.bajty.clear();
            wynik.przerwano = true;
            return wynik;
        }
    }
    wynik.strony = tom.liczbaStron();
    wynik.kartki = opis.dwustronnie ? (wynik.strony + 1) / 2 : wynik.strony;
    wynik.stronWiekszychA4 = tom.stronWiekszychA4;
    wynik.pusteTyly = tom.pusteTyly;
    wynik.uwagi = tom.uwagi;
    return wynik;
}

QString bazaNazwyTomu(const QString &numerProjektu, const QString &projekt, const QDate &data)
{
    QStringList czesci;
    if (const QString numer = numerProjektu.trimmed(); !numer.isEmpty())
        czesci << QString(numer).replace(QLatin1Char('/'), QLatin1Char('-'));
    if (const QString nazwa = projekt.trimmed(); !nazwa.isEmpty())
        czesci << nazwa;
    czesci << QStringLiteral("wydruk") << data.toString(QStringLiteral("yyyy-MM-dd"));
    return czesci.join(QLatin1Char(' '));
}

namespace {

ZapisTomu zlozDoZapisu(const OpisTomu &opis, const Postep &postep)
{
    ZapisTomu zapis;
    try {
        zapis.tom = zlozTom(opis, postep);
    } catch (const std::exception &e) {
        zapis.blad = pdf::komunikatBledu(e);
        zapis.szczegoly = szczegolyObok(e, zapis.blad);
        return zapis;
    }
    if (!zapis.tom.przerwano && zapis.tom.bajty.isEmpty())
        zapis.blad = QStringLiteral("Żaden plik nie wszedł do wydruku — nie ma czego zapisać.");
    return zapis;
}

// The last look at "Przerwij" before the volume is in place, or right after it got there.
bool zatrzymany(const Postep &postep, const ZapisTomu &zapis)
{
    return postep && !postep({KrokTomu::Etap::zapis, 0, 0, {}, zapis.tom.bajty.size()});
}

ZapisTomu przerwany(ZapisTomu zapis)
{
    zapis.tom.bajty.clear();
    zapis.tom.przerwano = true;
    zapis.sciezka.clear();
    zapis.nazwa.clear();
    return zapis;
}

} // namespace

ZapisTomu zapiszTomWFolderze(const OpisTomu &opis, const QString &folder, const QString &baza,
                             const Postep &postep)
{
    ZapisTomu zapis = zlozDoZapisu(opis, postep);
    if (zapis.tom.przerwano || !zapis.blad.isEmpty())
        return zapis;
    // The folder is made only now, so that a volume that was stopped leaves nothing behind. It
    // lies in the project, and a link in its place must not carry the volume elsewhere.
    const QString projekt = QFileInfo(folder).absolutePath();
    const bool byl = QFileInfo(folder).isDir();
    if (const std::optional<QString> lacze = platforma::bladLacza(folder, projekt); byl && lacze) {
        zapis.blad = QStringLiteral("Nie można zapisać w folderze %1: %2")
                         .arg(QDir::toNativeSeparators(folder), *lacze);
        return zapis;
    }
    if (const platforma::WynikOperacji folderTomu = platforma::utworzFolder(folder, projekt);
        !byl && !folderTomu.ok()) {
        zapis.blad = folderTomu.blad;
        return zapis;
    }
    const platforma::NowyPlik plik =
        platforma::utworzPodWolnaNazwa(folder, baza, QString(), QStringLiteral(".pdf"), zapis.tom.bajty);
    if (!plik.ok()) {
        zapis.blad = QStringLiteral("Nie udało się zapisać %1: %2")
                         .arg(QDir::toNativeSeparators(plik.sciezka), plik.blad);
        if (!byl)
            QDir().rmdir(folder);
        return zapis;
    }
    if (zatrzymany(postep, zapis)) {
        // Stopped while the file was being written: it goes, and the folder if it was made.
        QFile::remove(plik.sciezka);
        if (!byl)
            QDir().rmdir(folder);
        return przerwany(std::move(zapis));
    }
    zapis.sciezka = plik.sciezka;
    zapis.nazwa = plik.nazwa;
    return zapis;
}

ZapisTomu zapiszTomJako(const OpisTomu &opis, const QString &sciezka, const Postep &postep)
{
    ZapisTomu zapis = zlozDoZapisu(opis, postep);
    if (zapis.tom.przerwano || !zapis.blad.isEmpty())
        return zapis;
    // Replacing a file cannot be taken back, so the stop is looked at before.
    if (zatrzymany(postep, zapis))
        return przerwany(std::move(zapis));
    try {
        formowanie_pdf::zapiszWynikJako(sciezka, zapis.tom.bajty);
    } catch (const std::exception &e) {
        zapis.blad = pdf::komunikatBledu(e);
        zapis.szczegoly = szczegolyObok(e, zapis.blad);
        return zapis;
    }
    zapis.sciezka = sciezka;
    zapis.nazwa = QFileInfo(sciezka).fileName();
    return zapis;
}

QStringList ZapisTomu::raport() const
{
    QStringList linie;
    if (!sciezka.isEmpty()) {
        linie << QStringLiteral("Plik: %1").arg(nazwa);
        linie
            << QStringLiteral("Folder: %1").arg(QDir::toNativeSeparators(QFileInfo(sciezka).absolutePath()));
    }
    linie << QStringLiteral("Dokumentów: %1").arg(tom.dokumenty);
    linie << QStringLiteral("Stron: %1").arg(tom.strony);
    // "Kartek" is the table's count (A3 and larger pages counted as the sheets they fold into);
    // the volume counts the sheets of paper it prints on.
    linie << QStringLiteral("Arkuszy papieru: %1").arg(tom.kartki);
    if (tom.stronWiekszychA4 > 0)
        linie << QStringLiteral("Stron większych niż A4: %1").arg(tom.stronWiekszychA4);
    if (!tom.pusteTyly.empty()) {
        linie << QStringLiteral("Puste tyły kartek (bez numerów): %1").arg(tom.pusteTyly.size());
        for (const PustyTyl &t : tom.pusteTyly)
            linie << QStringLiteral("  strona %1 — po %2").arg(t.strona).arg(t.poPliku);
    }
    if (!tom.pominiete.empty()) {
        linie << QStringLiteral("Pominięte pliki: %1").arg(tom.pominiete.size());
        for (const Pominiety &p : tom.pominiete)
            linie << QStringLiteral("  %1 — %2").arg(p.nazwa, p.powod);
    }
    for (const QString &u : tom.uwagi)
        linie << u;
    return linie;
}

QStringList ZapisTomu::raportSzczegolow() const
{
    QStringList linie;
    if (!szczegoly.isEmpty())
        linie << QStringLiteral("  %1").arg(szczegoly);
    for (const Pominiety &p : tom.pominiete)
        if (!p.szczegoly.isEmpty())
            linie << QStringLiteral("  %1 — %2").arg(p.nazwa, p.szczegoly);
    if (!linie.isEmpty())
        linie = QStringList{QString(), QStringLiteral("Szczegóły:")} + linie;
    return linie;
}

} // namespace tkm::wydruk_pdf
