// What the PDF library says: Polish reasons for its failures, its own text kept as the detail;
// and the JPEG decoder under it kept from printing on the program's standard error.
#include "app/pdf_forming/dokument_pdf.h"

#include <qpdf/QPDFExc.hh>

#if defined(__ELF__)
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#endif

#include <array>
#include <new>
#include <string_view>
#include <utility>

namespace tkm::pdf {

namespace {

// What the library says, matched by the words that name the fault; the first match wins, so
// the narrower phrases come first.
constexpr std::array<std::pair<std::string_view, const char *>, 16> powody{{
    {"Loop detected in /Pages", "drzewo stron zawiera pętlę"},
    {"loop detected", "struktura pliku zawiera pętlę"},
    {"unable to find trailer", "nie ma w nim słownika końcowego i nie da się go odtworzyć"},
    {"unable to find /Root", "nie ma w nim katalogu dokumentu"},
    {"unable to find page tree", "nie ma w nim drzewa stron"},
    {"/Pages", "drzewo stron jest uszkodzone"},
    {"pages tree", "drzewo stron jest uszkodzone"},
    {"object stream", "strumień obiektów jest uszkodzony"},
    {"xref", "tablica odsyłaczy jest uszkodzona"},
    {"startxref", "tablica odsyłaczy jest uszkodzona"},
    {"decrypt", "nie da się go odszyfrować"},
    {"encrypt", "nie da się go odszyfrować"},
    {"password", "otwiera się tylko po podaniu hasła"},
    {"header", "nie ma nagłówka PDF"},
    {"stream", "dane strumienia są uszkodzone"},
    {"dictionary", "słownik obiektu jest uszkodzony"},
}};

std::string_view tekstBiblioteki(const std::exception &e, std::string &schowek)
{
    if (const auto *q = dynamic_cast<const QPDFExc *>(&e)) {
        schowek = q->getMessageDetail();
        return schowek;
    }
    return e.what();
}

} // namespace

QString powodBledu(const std::exception &e)
{
    if (const auto *nasz = dynamic_cast<const BladPdf *>(&e))
        return nasz->tekst();
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return QStringLiteral("za mało pamięci");
    std::string schowek;
    const std::string_view tekst = tekstBiblioteki(e, schowek);
    if (const auto *q = dynamic_cast<const QPDFExc *>(&e)) {
        switch (q->getErrorCode()) {
        case qpdf_e_system:
            return QStringLiteral("błąd odczytu pliku");
        case qpdf_e_password:
            return QStringLiteral("otwiera się tylko po podaniu hasła");
        case qpdf_e_unsupported:
            return QStringLiteral("plik używa funkcji PDF, których program nie obsługuje");
        default:
            break;
        }
    }
    return powodBiblioteki(QString::fromUtf8(tekst.data(), static_cast<qsizetype>(tekst.size())));
}

QString powodBiblioteki(const QString &tekst)
{
    const QByteArray bajty = tekst.toUtf8();
    const std::string_view slowaTekstu(bajty.constData(), static_cast<std::size_t>(bajty.size()));
    for (const auto &[slowa, powod] : powody)
        if (slowaTekstu.find(slowa) != std::string_view::npos)
            return QString::fromUtf8(powod);
    return QStringLiteral("plik PDF jest uszkodzony");
}

QString szczegolyBledu(const std::exception &e)
{
    if (const auto *nasz = dynamic_cast<const BladPdf *>(&e))
        return nasz->szczegoly();
    std::string schowek;
    return QString::fromUtf8(tekstBiblioteki(e, schowek)).trimmed();
}

QString komunikatBledu(const std::exception &e)
{
    if (const auto *nasz = dynamic_cast<const BladPdf *>(&e))
        return nasz->tekst();
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return QStringLiteral("Za mało pamięci, żeby obrobić ten plik.");
    if (dynamic_cast<const QPDFExc *>(&e))
        return QStringLiteral("Plik nie jest poprawnym PDF-em albo jest zbyt uszkodzony: %1.")
            .arg(powodBledu(e));
    // Our own failures outside the library (reading and writing files) are Polish already.
    return QString::fromUtf8(e.what()).trimmed();
}

} // namespace tkm::pdf

#if defined(__ELF__)
// qpdf decodes JPEG images (the check of a written file decodes every stream) with libjpeg's
// standard error manager, whose warnings ("Corrupt JPEG data: 3 extraneous bytes before marker
// 0xd9") go straight to stderr: noise in a batch's output that says nothing the check does not
// say itself. The program's definition comes first in the lookup, so every decoder gets the
// standard manager with its printing taken away; errors still end the decoding as before.
extern "C" struct jpeg_error_mgr *jpeg_std_error(struct jpeg_error_mgr *err)
{
    using Standard = struct jpeg_error_mgr *(*)(struct jpeg_error_mgr *);
    static const Standard standard = reinterpret_cast<Standard>(dlsym(RTLD_NEXT, "jpeg_std_error"));
    if (!standard)
        std::abort(); // cannot be: whoever calls this decodes with libjpeg, so it is loaded
    struct jpeg_error_mgr *wynik = standard(err);
    wynik->output_message = [](j_common_ptr) {};
    return wynik;
}
#endif
