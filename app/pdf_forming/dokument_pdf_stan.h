#pragma once

#include "app/pdf_forming/czcionka_pdf.h"
#include "app/pdf_forming/dokument_pdf.h"

#include <QByteArray>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The inside of a DokumentPdf, shared by the files that implement it (the document itself,
// font embedding); nothing outside the PDF layer includes this.
namespace tkm::pdf {

// A font the document's text uses, and what of it must be embedded at save time.
struct OsadzonaCzcionka
{
    std::shared_ptr<const ProgramCzcionki> program;
    QPDFObjectHandle slownik; // the /Font dictionary every use refers to
    std::string nazwa;        // resource name, without the slash
    std::set<char32_t> znaki;
    std::set<unsigned> glify;
};

struct DokumentPdf::Stan
{
    QByteArray bajty; // qpdf reads from this buffer for the life of the document
    std::unique_ptr<QPDF> qpdf;
    // Per page: the content appended after the page's own, which is wrapped in q/Q once.
    std::map<QPDFObjGen, std::shared_ptr<std::string>> dopiski;
    // Per page and kind of resource: the names given so far, and where to look for a free one.
    struct Zasoby
    {
        std::map<QPDFObjGen, std::string> nazwy;
        int nastepny = 1;
    };
    std::map<std::pair<QPDFObjGen, std::string>, Zasoby> zasoby;
    std::vector<OsadzonaCzcionka> czcionki;
    // Templates copied from other documents, by the source's unique id and the template's
    // object: drawing one template twice copies it once.
    std::map<std::pair<unsigned long long, QPDFObjGen>, QPDFObjectHandle> kopieSzablonow;
    // Per source document (by its unique id): the objects its earlier copies walked (see
    // sprawdzGlebokoscKopii).
    std::map<unsigned long long, std::set<QPDFObjGen>> doKopii;
    bool tylkoUzyteZnaki = false;
    // The library rebuilt the cross-reference table while reading: the file's own index does
    // not describe its objects, and nothing can be appended after it.
    bool odbudowany = false;
    // Every object as read (see zapamietajObiekty), and the streams whose data were replaced
    // since: what an incremental update must carry.
    std::optional<std::map<QPDFObjGen, std::string>> migawka;
    std::set<QPDFObjGen> noweDane;
    // The update's first part: the objects written as text (dopiszTekstem), in the order made,
    // and where each begins in it. Handed over once, by zapiszPrzyrost.
    QByteArray tekstem;
    std::vector<std::pair<QPDFObjGen, qsizetype>> tekstemPozycje;
    bool tekstemWydany = false;
};

namespace detail {
// Writes into every node of the page tree the number of pages below it, as the library walked
// them.
void policzStronyWDrzewie(QPDF &q);
} // namespace detail

} // namespace tkm::pdf
