#include "app/pdf_info/filtry.h"

#include "app/pdf_info/dokument.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace tkm::pdf_info::detail {

namespace {

class Wyjscie
{
public:
    explicit Wyjscie(std::size_t limit)
        : limit(limit)
    {
    }
    bool dopisz(const char *dane, std::size_t ile)
    {
        if (ile > limit - tekst.size())
            return false;
        tekst.append(dane, ile);
        return true;
    }
    std::string tekst;

private:
    std::size_t limit;
};

std::optional<std::string> inflateZ(std::string_view dane, int bityOkna, std::size_t limit)
{
    z_stream z{};
    if (inflateInit2(&z, bityOkna) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dane.data()));
    Wyjscie wyjscie(limit);
    char bufor[65536];
    std::size_t zostalo = dane.size();
    bool dobrze = true;
    for (;;) {
        if (z.avail_in == 0 && zostalo > 0) {
            const auto porcja = static_cast<uInt>(std::min<std::size_t>(zostalo, 1u << 30));
            z.avail_in = porcja;
            zostalo -= porcja;
        }
        z.next_out = reinterpret_cast<Bytef *>(bufor);
        z.avail_out = sizeof bufor;
        const int wynik = ::inflate(&z, Z_NO_FLUSH);
        const std::size_t mam = sizeof bufor - z.avail_out;
        if (mam > 0 && !wyjscie.dopisz(bufor, mam)) {
            dobrze = false;
            break;
        }
        if (wynik == Z_STREAM_END)
            break;
        if (wynik == Z_OK)
            continue;
        // Data that simply stops (a truncated stream) keeps what was inflated so far;
        // corrupt data is a failure.
        dobrze = wynik == Z_BUF_ERROR && z.avail_in == 0 && zostalo == 0;
        break;
    }
    inflateEnd(&z);
    if (!dobrze)
        return std::nullopt;
    return std::move(wyjscie.tekst);
}

} // namespace

std::optional<std::string> inflate(std::string_view dane, std::size_t limit)
{
    if (auto wynik = inflateZ(dane, 15, limit))
        return wynik;
    return inflateZ(dane, -15, limit);
}

std::string asciiHex(std::string_view dane)
{
    std::string wynik;
    wynik.reserve(dane.size() / 2);
    int gorna = -1;
    for (const char c : dane) {
        if (c == '>')
            break;
        const int h = hex(c);
        if (h < 0)
            continue;
        if (gorna < 0) {
            gorna = h;
        } else {
            wynik += static_cast<char>(gorna * 16 + h);
            gorna = -1;
        }
    }
    if (gorna >= 0)
        wynik += static_cast<char>(gorna * 16);
    return wynik;
}

std::string ascii85(std::string_view dane)
{
    std::string wynik;
    std::uint32_t grupa[5];
    int ile = 0;
    const auto wypisz = [&](int bajtow) {
        std::uint64_t w = 0;
        for (const std::uint32_t g : grupa)
            w = w * 85 + g;
        for (int i = 0; i < bajtow; ++i)
            wynik += static_cast<char>((w >> (24 - 8 * i)) & 0xFF);
    };
    for (const char znak : dane) {
        const auto c = static_cast<unsigned char>(znak);
        if (c == '~')
            break;
        if (c == 'z') {
            if (ile == 0)
                wynik.append(4, '\0');
            continue;
        }
        if (c < '!' || c > 'u')
            continue;
        grupa[ile++] = c - '!';
        if (ile == 5) {
            wypisz(4);
            ile = 0;
        }
    }
    if (ile >= 2) {
        for (int i = ile; i < 5; ++i)
            grupa[i] = 'u' - '!';
        wypisz(ile - 1);
    }
    return wynik;
}

std::string runLength(std::string_view dane, std::size_t limit)
{
    std::string wynik;
    std::size_t i = 0;
    while (i < dane.size() && wynik.size() <= limit) {
        const auto dlugosc = static_cast<unsigned char>(dane[i++]);
        if (dlugosc == 128)
            break;
        if (dlugosc < 128) {
            const std::size_t ile = std::min<std::size_t>(dlugosc + 1u, dane.size() - i);
            wynik.append(dane.substr(i, ile));
            i += ile;
        } else {
            if (i >= dane.size())
                break;
            wynik.append(257u - dlugosc, dane[i++]);
        }
    }
    return wynik;
}

std::optional<std::string> Dokument::odkoduj(const Strumien &strumien) const
{
    std::vector<std::string_view> filtry;
    if (const Wartosc *f = strumien.slownik.znajdz("Filter")) {
        const Wartosc &filtr = rozw(*f);
        if (const auto *n = filtr.jako<Nazwa>()) {
            filtry.push_back(n->nazwa);
        } else if (const auto *t = filtr.jako<Tablica>()) {
            for (const Wartosc &e : t->elementy)
                if (const auto *en = rozw(e).jako<Nazwa>())
                    filtry.push_back(en->nazwa);
        }
    }
    // Real streams carry one to three filters; a longer chain only multiplies work.
    constexpr std::size_t maksFiltrow = 16;
    if (filtry.size() > maksFiltrow)
        return std::nullopt;
    std::string dane(strumien.dane);
    for (const std::string_view f : filtry) {
        // Each stage's input and output count towards the document's decoding allowance,
        // so that many small bombs cannot add up to minutes of inflating.
        zdekodowane += dane.size();
        const std::size_t limit =
            std::min(maksZdekodowane, limitZdekodowanych - std::min(zdekodowane, limitZdekodowanych));
        if (f == "FlateDecode" || f == "Fl") {
            auto wynik = inflate(dane, limit);
            if (!wynik)
                return std::nullopt;
            dane = std::move(*wynik);
        } else if (f == "ASCIIHexDecode" || f == "AHx") {
            dane = asciiHex(dane);
        } else if (f == "ASCII85Decode" || f == "A85") {
            dane = ascii85(dane);
        } else if (f == "RunLengthDecode" || f == "RL") {
            dane = runLength(dane, limit);
        } else if (f != "Crypt") {
            return std::nullopt;
        }
        if (dane.size() > limit)
            return std::nullopt;
        zdekodowane += dane.size();
    }
    return dane;
}
} // namespace tkm::pdf_info::detail
