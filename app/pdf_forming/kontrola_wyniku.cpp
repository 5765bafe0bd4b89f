// The check of what a writer wrote, and the rules a result must pass before it is handed out.
#include "app/pdf_forming/kontrola_wyniku.h"

#include "app/pdf_forming/czysta_tresc.h"
#include "app/pdf_forming/granice_pdf.h"
#include "app/pdf_info/pdf_info.h"

#include <qpdf/Buffer.hh>
#include <qpdf/InputSource.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tkm::pdf {

namespace {

struct PominTresc : QPDFObjectHandle::ParserCallbacks
{
    void handleObject(QPDFObjectHandle) override {}
    void handleEOF() override {}
};

// One problem the check found: what the user reads, and a key that stays the same when the
// problem moves to other object numbers and offsets (a written file renumbers its objects).
struct Problem
{
    std::string klucz;
    QString tekst;
};

Problem problemZ(const QPDFExc &e)
{
    const std::string opis = e.getMessageDetail();
    std::string klucz;
    for (char c : opis) {
        const bool cyfra = c >= '0' && c <= '9';
        if (!cyfra)
            klucz += c;
        else if (klucz.empty() || klucz.back() != '0')
            klucz += '0';
    }
    return {klucz, QString::fromStdString(opis).trimmed()};
}

void zbierz(QPDF &q, std::vector<Problem> &problemy)
{
    for (const QPDFExc &e : q.getWarnings())
        problemy.push_back(problemZ(e));
}

// What `qpdf --check` does, in its order and on one QPDF object: every object reached and
// every stream decoded, then every page's content parsed. The streams are decoded into a
// counter rather than through a writer, which would hold each decoded stream in memory, and
// under the same bounds as the writers.
std::vector<Problem> problemyPliku(const QByteArray &bajty)
{
    QPDF q;
    q.setSuppressWarnings(true);
    std::vector<Problem> problemy;
    try {
        q.processMemoryFile("PDF", bajty.constData(), static_cast<size_t>(bajty.size()));
        sprawdzDrzewoStron(q);
        QPDFWriter pisarz(q);
        Pl_Discard nicosc;
        pisarz.setOutputPipeline(&nicosc);
        pisarz.setDecodeLevel(qpdf_dl_none);
        pisarz.setCompressStreams(false);
        pisarz.write();
        zbierz(q, problemy);
        sprawdzStrumienie(q, static_cast<std::size_t>(bajty.size()), qpdf_dl_all, true, true);
        zbierz(q, problemy);

        PominTresc pomin;
        for (QPDFPageObjectHelper strona : QPDFPageDocumentHelper(q).getAllPages()) {
            // The same bytes qpdf's parser reads (the same streams, joined the same way, with
            // the same warnings); only content the scanner cannot vouch for goes through the
            // parser.
            Pl_Buffer bufor("tresc strony");
            strona.pipeContents(&bufor);
            std::unique_ptr<Buffer> dane(bufor.getBuffer());
            if (!czystaTresc(dane->getBuffer(), dane->getSize()))
                strona.parseContents(&pomin);
            zbierz(q, problemy);
        }
    } catch (const BladPdf &) {
        throw;
    } catch (const QPDFExc &e) {
        problemy.push_back(problemZ(e));
    } catch (const std::exception &e) {
        problemy.push_back({std::string("!") + e.what(), QString::fromUtf8(e.what()).trimmed()});
    }
    return problemy;
}

} // namespace

std::optional<QString> problemPdf(const QByteArray &bajty)
{
    return formowanie_pdf::nowyProblem(bajty, {});
}

} // namespace tkm::pdf

namespace tkm::formowanie_pdf {

std::optional<QString> nowyProblem(const QByteArray &bajty, const QByteArray &zrodlo)
{
    using namespace pdf;
    const std::vector<Problem> problemy = problemyPliku(bajty);
    if (problemy.empty())
        return std::nullopt;
    // What the source already had is not the writer's doing: a file a browser stamped with a
    // stray "#" in a name stays writable. Only a problem the source did not have refuses.
    std::set<std::string> wZrodle;
    if (!zrodlo.isEmpty()) {
        try {
            for (const Problem &p : problemyPliku(zrodlo))
                wZrodle.insert(p.klucz);
        } catch (const BladPdf &) {
        }
    }
    for (const Problem &p : problemy)
        if (!wZrodle.count(p.klucz))
            return p.tekst;
    return std::nullopt;
}

namespace {

// Pages of `bajty` found by the program's own reader, 0 when it finds none or gives up.
int stronyCzytnika(const QByteArray &bajty)
{
    try {
        if (const auto info = pdf_info::czytajPdf(bajty); info && !info->blad)
            return info->strony;
    } catch (const std::exception &) {
        // The reader gave up on the file: it vouches for no pages of it.
    }
    return 0;
}

// Pages of `bajty` as the PDF library walks its page tree (never its /Count), 0 when it cannot.
int stronyBiblioteki(const QByteArray &bajty)
{
    try {
        QPDF q;
        q.setSuppressWarnings(true);
        q.processMemoryFile("PDF", bajty.constData(), static_cast<size_t>(bajty.size()));
        pdf::sprawdzDrzewoStron(q);
        return static_cast<int>(q.getAllPages().size());
    } catch (const std::exception &) {
        return 0;
    }
}

} // namespace

void pilnujStron(const QByteArray &zrodlo, int stronyWyniku)
{
    const int wPliku = stronyCzytnika(zrodlo);
    if (stronyWyniku < wPliku)
        throw pdf::BladPdf(
            QStringLiteral("Plik ma uszkodzone drzewo stron (stron w pliku: %1, do przepisania: %2). "
                           "Wyniku nie zapisano, żeby żadna strona nie zginęła.")
                .arg(wPliku)
                .arg(stronyWyniku));
}

void pilnujStronWyniku(const QByteArray &wynik, const QByteArray &zrodlo)
{
    // Either reader's view of the source may be the true one; the result, written by the
    // library, must be read the same by both.
    const int wPliku = std::max(stronyCzytnika(zrodlo), stronyBiblioteki(zrodlo));
    const int wWyniku = std::min(stronyCzytnika(wynik), stronyBiblioteki(wynik));
    if (wPliku < 1 && wWyniku < 1)
        throw pdf::BladPdf(QStringLiteral("Plik nie ma ani jednej strony, którą dałoby się przepisać (drzewo "
                                          "stron jest puste albo uszkodzone). Wyniku nie zapisano."));
    if (wWyniku < 1 || wWyniku < wPliku)
        throw pdf::BladPdf(
            QStringLiteral("Plik ma uszkodzone drzewo stron (stron w pliku: %1, w wyniku: %2). "
                           "Wyniku nie zapisano, żeby żadna strona nie zginęła.")
                .arg(wPliku)
                .arg(wWyniku));
}

namespace {

// The program's own reader, as the scan and the footer check read a file, finds the pages and
// the fields that were written.
bool czytaSieJakDopisane(const std::optional<pdf_info::InfoPdf> &info, const DopisanePola &dopisane)
{
    if (!info || info->blad || info->strony != dopisane.strony)
        return false;
    if (dopisane.numerStrony && info->numerStrony != dopisane.numerStrony)
        return false;
    return !dopisane.polePliku || info->polePliku == dopisane.polePliku;
}

// The library's part of `dopisaneCale`: throws what the library throws.
bool czytaSieBibliotece(const QByteArray &wynik, const DopisanePola &dopisane)
{
    using namespace pdf;
    QPDF q;
    q.setSuppressWarnings(true);
    q.processMemoryFile("PDF", wynik.constData(), static_cast<size_t>(wynik.size()));
    sprawdzDrzewoStron(q);
    const std::vector<QPDFObjectHandle> &strony = q.getAllPages();
    if (static_cast<int>(strony.size()) != dopisane.strony || q.numWarnings() != 0)
        return false;

    // What the fields reach: their appearance streams, and the fonts and resources those
    // use, each decoded once and under the writers' bounds. /P and /Parent lead back to
    // the page and the field tree, which are read on their own.
    const GranicePdf granice;
    const std::size_t limitDokumentu =
        granice.naDokument + granice.naBajtPliku * static_cast<std::size_t>(wynik.size());
    std::size_t dokumentu = 0;
    std::set<QPDFObjGen> odwiedzone;
    std::vector<std::pair<QPDFObjectHandle, int>> doOdwiedzenia;
    for (QPDFObjectHandle strona : strony)
        if (QPDFObjectHandle adnotacje = strona.getKey("/Annots"); adnotacje.isArray())
            for (QPDFObjectHandle a : adnotacje.aitems())
                if (a.isDictionary())
                    doOdwiedzenia.push_back({a.getKey("/AP"), 0});
    QPDFObjectHandle formularz = q.getRoot().getKey("/AcroForm");
    if (formularz.isDictionary())
        doOdwiedzenia.push_back({formularz.getKey("/DR"), 0});
    while (!doOdwiedzenia.empty()) {
        auto [o, poziom] = doOdwiedzenia.back();
        doOdwiedzenia.pop_back();
        if (poziom > 32 || (o.isIndirect() && !odwiedzone.insert(o.getObjGen()).second))
            continue;
        if (o.isStream()) {
            sprawdzStrumien(o, limitDokumentu, dokumentu, qpdf_dl_all, true, true, granice);
            o = o.getDict();
        }
        if (o.isDictionary()) {
            for (auto &[klucz, wartosc] : o.ditems())
                if (klucz != "/P" && klucz != "/Parent")
                    doOdwiedzenia.push_back({wartosc, poziom + 1});
        } else if (o.isArray()) {
            for (QPDFObjectHandle e : o.aitems())
                doOdwiedzenia.push_back({e, poziom + 1});
        }
    }

    // The field tree, every node read.
    if (formularz.isDictionary()) {
        std::set<QPDFObjGen> pola;
        std::vector<std::pair<QPDFObjectHandle, int>> wezly;
        if (QPDFObjectHandle f = formularz.getKey("/Fields"); f.isArray())
            for (QPDFObjectHandle e : f.aitems())
                wezly.push_back({e, 0});
        while (!wezly.empty()) {
            auto [w, poziom] = wezly.back();
            wezly.pop_back();
            if (poziom > 32 || (w.isIndirect() && !pola.insert(w.getObjGen()).second) || !w.isDictionary())
                continue;
            if (QPDFObjectHandle dzieci = w.getKey("/Kids"); dzieci.isArray())
                for (QPDFObjectHandle e : dzieci.aitems())
                    wezly.push_back({e, poziom + 1});
        }
    }
    return q.numWarnings() == 0;
}

} // namespace

bool dopisaneCale(const QByteArray &wynik, const DopisanePola &dopisane)
{
    try {
        // The library's view is gone before the program's reader reads the file: a result of
        // tens of thousands of pages is held by one of them at a time.
        if (!czytaSieBibliotece(wynik, dopisane))
            return false;
        // The program's own reader: the scan and the footer check read the file this way.
        const auto info = pdf_info::czytajPdf(wynik);
        return czytaSieJakDopisane(info, dopisane);
    } catch (const std::exception &) {
        return false; // the whole check decides, and words the refusal
    }
}

namespace {

// The source and what was appended to it, read by the library as one file without joining them.
class DwieCzesci : public InputSource
{
public:
    DwieCzesci(const QByteArray &poczatek, const QByteArray &koniec)
        : poczatek(poczatek)
        , koniec(koniec)
    {
    }
    qpdf_offset_t findAndSkipNextEOL() override
    {
        const qpdf_offset_t rozmiar = dlugosc();
        while (poz < rozmiar && znak(poz) != '\r' && znak(poz) != '\n')
            ++poz;
        const qpdf_offset_t eol = poz;
        while (poz < rozmiar && (znak(poz) == '\r' || znak(poz) == '\n'))
            ++poz;
        return eol;
    }
    std::string const &getName() const override { return nazwa; }
    qpdf_offset_t tell() override { return poz; }
    void seek(qpdf_offset_t offset, int whence) override
    {
        const qpdf_offset_t nowa = whence == SEEK_SET   ? offset
                                   : whence == SEEK_CUR ? poz + offset
                                                        : dlugosc() + offset;
        if (nowa < 0)
            throw std::runtime_error("seek before the start of the file");
        poz = nowa;
    }
    void rewind() override { poz = 0; }
    size_t read(char *bufor, size_t ile) override
    {
        last_offset = poz;
        size_t przeczytane = 0;
        while (przeczytane < ile && poz < dlugosc()) {
            const bool wPoczatku = poz < poczatek.size();
            const QByteArray &czesc = wPoczatku ? poczatek : koniec;
            const qpdf_offset_t w = wPoczatku ? poz : poz - poczatek.size();
            const size_t n = std::min<size_t>(ile - przeczytane, static_cast<size_t>(czesc.size() - w));
            std::memcpy(bufor + przeczytane, czesc.constData() + w, n);
            przeczytane += n;
            poz += static_cast<qpdf_offset_t>(n);
        }
        return przeczytane;
    }
    void unreadCh(char) override
    {
        if (poz > 0)
            --poz;
    }

private:
    qpdf_offset_t dlugosc() const { return poczatek.size() + koniec.size(); }
    char znak(qpdf_offset_t p) const
    {
        return p < poczatek.size() ? poczatek[p] : koniec[p - poczatek.size()];
    }

    const QByteArray &poczatek;
    const QByteArray &koniec;
    const std::string nazwa = "PDF";
    qpdf_offset_t poz = 0;
};

} // namespace

bool przyrostCaly(const QByteArray &zrodlo, const QByteArray &dopisek, const DopisanePola &dopisane)
{
    using namespace pdf;
    const qint64 dlugoscZrodla = zrodlo.size();
    try {
        // The library's view is gone before the program's reader reads the file: a result of
        // tens of thousands of pages is held by one of them at a time.
        const bool biblioteka = [&] {
            QPDF q;
            q.setSuppressWarnings(true);
            q.processInputSource(std::make_shared<DwieCzesci>(zrodlo, dopisek));
            sprawdzDrzewoStron(q);
            const std::vector<QPDFObjectHandle> &strony = q.getAllPages();
            if (static_cast<int>(strony.size()) != dopisane.strony || q.numWarnings() != 0)
                return false;

            // What the update carries: the objects whose current revision lies past the source.
            std::set<QPDFObjGen> noweObiekty;
            for (const auto &[og, wpis] : q.getXRefTable())
                if (wpis.getType() == 1 && wpis.getOffset() >= dlugoscZrodla)
                    noweObiekty.insert(og);
            PominTresc pomin;
            // A page whose content the update changed: a content stream or the list of them is new.
            const auto nowaTresc = [&](QPDFObjectHandle strona) {
                QPDFObjectHandle tresc = strona.getKey("/Contents");
                if (tresc.isIndirect() && noweObiekty.count(tresc.getObjGen()))
                    return true;
                if (tresc.isArray())
                    for (QPDFObjectHandle e : tresc.aitems())
                        if (e.isIndirect() && noweObiekty.count(e.getObjGen()))
                            return true;
                return false;
            };
            for (QPDFObjectHandle strona : strony) {
                if (!noweObiekty.count(strona.getObjGen()) || !nowaTresc(strona))
                    continue;
                Pl_Buffer bufor("tresc strony");
                QPDFPageObjectHelper(strona).pipeContents(&bufor);
                std::unique_ptr<Buffer> dane(bufor.getBuffer());
                if (!czystaTresc(dane->getBuffer(), dane->getSize()))
                    QPDFPageObjectHelper(strona).parseContents(&pomin);
            }
            // Every object of the update read, its stream decoded, and let go: an update of a
            // long document carries hundreds of thousands of them, and the library would keep
            // each one read (kilobytes apiece) to the end. The pages stay: they are held above.
            std::set<QPDFObjGen> stronyObiekty;
            for (QPDFObjectHandle strona : strony)
                stronyObiekty.insert(strona.getObjGen());
            const GranicePdf granice;
            const std::size_t limitDokumentu =
                granice.naDokument +
                granice.naBajtPliku * static_cast<std::size_t>(zrodlo.size() + dopisek.size());
            std::size_t dokumentu = 0;
            for (const QPDFObjGen &og : noweObiekty) {
                QPDFObjectHandle o = q.getObjectByObjGen(og);
                if (o.isStream())
                    sprawdzStrumien(o, limitDokumentu, dokumentu, qpdf_dl_all, true, true, granice);
                if (!stronyObiekty.count(og))
                    q.replaceObject(og, QPDFObjectHandle::newNull());
            }
            return q.numWarnings() == 0;
        }();
        if (!biblioteka)
            return false;

        const auto info =
            pdf_info::czytajPdf(std::string_view(zrodlo.constData(), static_cast<size_t>(zrodlo.size())),
                                std::string_view(dopisek.constData(), static_cast<size_t>(dopisek.size())));
        return czytaSieJakDopisane(info, dopisane);
    } catch (const std::exception &) {
        return false; // the whole check decides, and words the refusal
    }
}

void odrzucUszkodzony(const QByteArray &wynik, const QByteArray &zrodlo)
{
    if (const auto problem = nowyProblem(wynik, zrodlo))
        throw pdf::BladPdf(
            QStringLiteral("Plik ma uszkodzone dane, których nie da się poprawnie przepisać (%1). "
                           "Wyniku nie zapisano.")
                .arg(pdf::powodBiblioteki(*problem)),
            *problem);
    pilnujStronWyniku(wynik, zrodlo);
}

} // namespace tkm::formowanie_pdf
