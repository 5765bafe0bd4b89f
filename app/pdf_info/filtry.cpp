#include "app/pdf_info/filtry.h"

#include "app/pdf_info/dokument.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace tkm::pdf_info::detail {

namespace {

// The first size of the output buffer: the decoded length the stream declares, when it
// declares one that deflate can reach from this input (at most 1032 bytes out per byte in),
// else four times the input, about what object and cross-reference streams compress to.
std::size_t pierwszyRozmiar(std::size_t wejscie, std::size_t limit, std::size_t podpowiedz)
{
    const std::size_t osiagalny = wejscie > (SIZE_MAX - 64) / 1032 ? SIZE_MAX : wejscie * 1032 + 64;
    std::size_t rozmiar = podpowiedz > 0
                              ? std::min(podpowiedz, osiagalny)
                              : std::max<std::size_t>(wejscie > SIZE_MAX / 4 ? SIZE_MAX : wejscie * 4, 4096);
    // One byte over the limit tells a stream that passes it from one that ends at it.
    return std::min(rozmiar, limit == SIZE_MAX ? limit : limit + 1);
}

// Where a thread inflates: grown by reallocation without clearing, and kept from stream to
// stream, so that a stream that decodes far larger than guessed (an object stream of a
// million nulls: 3 KB in, 2 MB out) costs no chain of cleared and copied doublings and its
// pages are touched once per thread, not once per stream. Past this size it is given back
// after the stream, so that one huge stream does not pin its size for the rest of the program.
constexpr std::size_t najwiekszyTrzymany = std::size_t(64) << 20;

struct BuforInflate
{
    char *dane = nullptr;
    std::size_t pojemnosc = 0;

    BuforInflate() = default;
    BuforInflate(const BuforInflate &) = delete;
    BuforInflate &operator=(const BuforInflate &) = delete;
    ~BuforInflate() { std::free(dane); }

    void rosnij(std::size_t ile)
    {
        if (ile <= pojemnosc)
            return;
        char *nowe = static_cast<char *>(std::realloc(dane, ile));
        if (!nowe)
            throw std::bad_alloc();
        dane = nowe;
        pojemnosc = ile;
    }
    void oddajNadmiar()
    {
        if (pojemnosc > najwiekszyTrzymany) {
            std::free(dane);
            dane = nullptr;
            pojemnosc = 0;
        }
    }
};

// Inflates into the thread's buffer, which grows by doubling when the first size was short;
// the result is copied out once, at its final size.
std::optional<std::string> inflateZ(std::string_view dane, int bityOkna, std::size_t limit,
                                    std::size_t podpowiedz)
{
    z_stream z{};
    if (inflateInit2(&z, bityOkna) != Z_OK)
        return std::nullopt;
    thread_local BuforInflate bufor;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dane.data()));
    std::size_t rozmiar = std::max<std::size_t>(pierwszyRozmiar(dane.size(), limit, podpowiedz), 1);
    std::size_t mam = 0;
    std::size_t zostalo = dane.size();
    bool dobrze = true;
    const std::unique_ptr<z_stream, decltype(&inflateEnd)> koniec(&z, inflateEnd);
    bufor.rosnij(rozmiar);
    for (;;) {
        if (z.avail_in == 0 && zostalo > 0) {
            const auto porcja = static_cast<uInt>(std::min<std::size_t>(zostalo, 1u << 30));
            z.avail_in = porcja;
            zostalo -= porcja;
        }
        if (mam == rozmiar) {
            if (mam > limit) {
                dobrze = false;
                break;
            }
            rozmiar = std::min(mam * 2, limit == SIZE_MAX ? limit : limit + 1);
            bufor.rosnij(rozmiar);
        }
        const std::size_t wolne = std::min<std::size_t>(rozmiar - mam, 1u << 30);
        z.next_out = reinterpret_cast<Bytef *>(bufor.dane + mam);
        z.avail_out = static_cast<uInt>(wolne);
        const int kod = ::inflate(&z, Z_NO_FLUSH);
        mam += wolne - z.avail_out;
        if (mam > limit) {
            dobrze = false;
            break;
        }
        if (kod == Z_STREAM_END)
            break;
        if (kod == Z_OK)
            continue;
        // Data that simply stops (a truncated stream) keeps what was inflated so far;
        // corrupt data is a failure.
        dobrze = kod == Z_BUF_ERROR && z.avail_in == 0 && zostalo == 0;
        break;
    }
    std::optional<std::string> wynik;
    if (dobrze)
        wynik.emplace(bufor.dane, mam);
    bufor.oddajNadmiar();
    return wynik;
}

} // namespace

std::optional<std::string> inflate(std::string_view dane, std::size_t limit, std::size_t podpowiedz)
{
    if (auto wynik = inflateZ(dane, 15, limit, podpowiedz))
        return wynik;
    return inflateZ(dane, -15, limit, podpowiedz);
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
    // The decoded length a stream of one filter declares sizes the inflate buffer.
    std::size_t podpowiedz = 0;
    if (const Wartosc *dl = strumien.slownik.znajdz("DL"); dl && filtry.size() == 1)
        if (const auto *n = rozw(*dl).jako<std::int64_t>(); n && *n > 0)
            podpowiedz = static_cast<std::size_t>(*n);
    // The first stage reads the stream's data where it lies; later ones the stage before.
    std::string dane;
    std::string_view wejscie = strumien.dane;
    bool pierwszy = true;
    for (const std::string_view f : filtry) {
        if (!pierwszy)
            wejscie = dane;
        pierwszy = false;
        // Each stage's input and output count towards the document's decoding allowance,
        // so that many small bombs cannot add up to minutes of inflating.
        zdekodowane += wejscie.size();
        const std::size_t limit =
            std::min(maksZdekodowane, limitZdekodowanych - std::min(zdekodowane, limitZdekodowanych));
        if (f == "FlateDecode" || f == "Fl") {
            auto wynik = inflate(wejscie, limit, podpowiedz);
            if (!wynik)
                return std::nullopt;
            dane = std::move(*wynik);
        } else if (f == "ASCIIHexDecode" || f == "AHx") {
            dane = asciiHex(wejscie);
        } else if (f == "ASCII85Decode" || f == "A85") {
            dane = ascii85(wejscie);
        } else if (f == "RunLengthDecode" || f == "RL") {
            dane = runLength(wejscie, limit);
        } else if (f != "Crypt") {
            return std::nullopt;
        } else if (dane.data() != wejscie.data()) {
            dane = std::string(wejscie);
        }
        if (dane.size() > limit)
            return std::nullopt;
        zdekodowane += dane.size();
    }
    if (pierwszy)
        return std::string(strumien.dane); // no filter: the raw data
    return dane;
}
} // namespace tkm::pdf_info::detail
