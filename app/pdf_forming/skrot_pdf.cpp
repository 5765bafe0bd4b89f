#include "app/pdf_forming/skrot_pdf.h"

#include "app/pdf_forming/dokument_pdf.h"

#include <QCryptographicHash>

#include <qpdf/Pipeline.hh>

namespace tkm::pdf {

namespace {

constexpr auto algorytm = QCryptographicHash::Sha1;

class PotokSkrotu : public Pipeline
{
public:
    PotokSkrotu()
        : Pipeline("skrot", nullptr)
        , skrot(algorytm)
    {
    }
    void write(unsigned char const *dane, size_t ile) override
    {
        skrot.addData(QByteArrayView(reinterpret_cast<const char *>(dane), static_cast<qsizetype>(ile)));
    }
    void finish() override {}
    QByteArray wynik() const { return skrot.result(); }

private:
    QCryptographicHash skrot;
};

void dopiszNapis(QByteArray &wynik, char rodzaj, const std::string &napis)
{
    wynik += rodzaj;
    wynik += QByteArray::number(static_cast<qulonglong>(napis.size()));
    wynik += ':';
    wynik.append(napis.data(), static_cast<qsizetype>(napis.size()));
}

// Keys a writer may change when it stores a stream differently, with its content the same.
bool kluczZapisu(const std::string &klucz, bool zdekodowane)
{
    if (klucz == "/Length" || klucz == "/DL")
        return true;
    return zdekodowane && (klucz == "/Filter" || klucz == "/DecodeParms");
}

} // namespace

QByteArray SkrotyObiektow::skrot(QPDFObjectHandle obiekt)
{
    QByteArray wynik;
    dopisz(wynik, obiekt, 0);
    return QCryptographicHash::hash(wynik, algorytm);
}

// The stream's data as far as the library decodes it without loss; when decoding fails, its
// stored bytes. A writer that stores the same content re-encoded gives the same digest, and
// one that keeps bytes it cannot decode keeps them as they were.
QByteArray SkrotyObiektow::skrotDanych(QPDFObjectHandle strumien, bool &zdekodowane)
{
    try {
        PotokSkrotu potok;
        bool filtrowano = false;
        if (strumien.pipeStreamData(&potok, &filtrowano, 0, qpdf_dl_generalized, true, true)) {
            zdekodowane = filtrowano || !strumien.getDict().hasKey("/Filter");
            return potok.wynik();
        }
    } catch (const std::exception &) {
        // Read as stored below.
    }
    zdekodowane = false;
    try {
        PotokSkrotu potok;
        strumien.pipeStreamData(&potok, nullptr, 0, qpdf_dl_none, true, false);
        return potok.wynik();
    } catch (const std::exception &) {
        return QByteArrayLiteral("?");
    }
}

QByteArray SkrotyObiektow::skrotPosredniego(QPDFObjectHandle obiekt, int glebokosc)
{
    const QPDFObjGen og = obiekt.getObjGen();
    if (auto it = znane.find(og); it != znane.end())
        return it->second;
    // A stream and its dictionary are two levels, as in the writers' copy.
    if (obiekt.isStream())
        wejdz(glebokosc + 1);
    naSciezce.emplace(og, glebokosc);
    QByteArray tresc;
    if (obiekt.isStream()) {
        bool zdekodowane = false;
        const QByteArray dane = skrotDanych(obiekt, zdekodowane);
        tresc += "S<<";
        QPDFObjectHandle slownik = obiekt.getDict();
        for (const std::string &klucz : slownik.getKeys()) {
            QPDFObjectHandle wartosc = slownik.getKey(klucz);
            if (kluczZapisu(klucz, zdekodowane) || wartosc.isNull())
                continue;
            if (klucz == "/Filter" || klucz == "/DecodeParms") {
                // A writer may spell a one-filter chain without its array and leave empty
                // parameters out.
                if (wartosc.isArray() && wartosc.getArrayNItems() == 1)
                    wartosc = wartosc.getArrayItem(0);
                if (wartosc.isNull() || (wartosc.isArray() && wartosc.getArrayNItems() == 0) ||
                    (wartosc.isDictionary() && wartosc.getKeys().empty()))
                    continue;
            }
            dopiszNapis(tresc, '/', klucz);
            dopisz(tresc, wartosc, glebokosc + 2);
        }
        tresc += ">>";
        tresc += zdekodowane ? 'D' : 'R';
        tresc += dane;
    } else {
        dopiszWartosc(tresc, obiekt, glebokosc);
    }
    naSciezce.erase(og);
    QByteArray wynik = QCryptographicHash::hash(tresc, algorytm);
    znane.emplace(og, wynik);
    return wynik;
}

void SkrotyObiektow::wejdz(int glebokosc)
{
    if (glebokosc >= maksGlebokosc)
        throw BladPdf(
            QStringLiteral("Obiekty strony są zagnieżdżone głębiej niż %1 poziomów.").arg(maksGlebokosc));
}

void SkrotyObiektow::dopisz(QByteArray &wynik, QPDFObjectHandle obiekt, int glebokosc)
{
    if (!obiekt.isIndirect()) {
        dopiszWartosc(wynik, obiekt, glebokosc);
        return;
    }
    // A page met inside a page's resources is not copied with them (the library leaves null
    // in its place), and a reference to nothing reads as null.
    if (obiekt.isNull() || obiekt.isPageObject()) {
        wynik += 'n';
        return;
    }
    if (auto it = naSciezce.find(obiekt.getObjGen()); it != naSciezce.end()) {
        // A cycle: the distance back to where it closes is the same in every copy.
        wynik += 'C';
        wynik += QByteArray::number(glebokosc - it->second);
        return;
    }
    // A reference is no level of its own: what it leads to is.
    wynik += '@';
    wynik += skrotPosredniego(obiekt, glebokosc);
}

void SkrotyObiektow::dopiszWartosc(QByteArray &wynik, QPDFObjectHandle obiekt, int glebokosc)
{
    if (obiekt.isBool()) {
        wynik += obiekt.getBoolValue() ? "b1" : "b0";
    } else if (obiekt.isNumber()) {
        // A writer may store 0.0 as 0 and 1.500 as 1.5: a number counts by its value.
        wynik += 'r';
        wynik += QByteArray::number(obiekt.getNumericValue(), 'g', 12);
    } else if (obiekt.isName()) {
        dopiszNapis(wynik, '/', obiekt.getName());
    } else if (obiekt.isString()) {
        dopiszNapis(wynik, 's', obiekt.getStringValue());
    } else if (obiekt.isArray()) {
        wejdz(glebokosc);
        wynik += '[';
        for (QPDFObjectHandle element : obiekt.aitems())
            dopisz(wynik, element, glebokosc + 1);
        wynik += ']';
    } else if (obiekt.isDictionary()) {
        wejdz(glebokosc);
        wynik += "<<";
        for (const std::string &klucz : obiekt.getKeys()) {
            QPDFObjectHandle wartosc = obiekt.getKey(klucz);
            if (wartosc.isNull())
                continue;
            dopiszNapis(wynik, '/', klucz);
            dopisz(wynik, wartosc, glebokosc + 1);
        }
        wynik += ">>";
    } else if (obiekt.isStream()) {
        // Streams are always indirect; a direct one (the library's own) by its content.
        wynik += '@';
        wynik += skrotPosredniego(obiekt, glebokosc);
    } else {
        wynik += 'n';
    }
}

} // namespace tkm::pdf
