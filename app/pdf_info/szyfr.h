#pragma once

// Deciphering a file encrypted by the standard security handler that opens without a
// password. Manufacturers' datasheets are commonly encrypted with an owner password only:
// every viewer opens them, yet their strings and streams are enciphered, and files written
// with object streams keep the whole page tree inside them. The key is derived from the
// empty password; a file that needs a real password, or an encryption other than RC4 and
// AES by the standard handler, is not deciphered and reads as before (flagged encrypted).

#include "app/pdf_info/leksyka.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tkm::pdf_info::detail {

class Szyfr
{
public:
    using Rozwiaz = std::function<const Wartosc &(const Wartosc &)>;

    // The cipher of a file whose /Encrypt dictionary is `slownik` and whose first /ID
    // string is `pierwszeId`, when the empty user or owner password opens it; none when it
    // needs a password or its encryption is not one this reader knows. `rozw` follows
    // references inside the dictionary.
    static std::optional<Szyfr> otworz(const Slownik &slownik, std::string_view pierwszeId,
                                       const Rozwiaz &rozw);

    // The plain bytes of a string of object `numer`, generation `generacja`.
    std::string napis(std::string_view dane, std::int64_t numer, int generacja) const;
    // The plain (still encoded) data of a stream of that object; a stream that names its
    // own crypt filter follows it.
    std::string strumien(std::string_view dane, const Slownik &slownik, std::int64_t numer, int generacja,
                         const Rozwiaz &rozw) const;
    // Every string inside the value (dictionaries, arrays, a stream's dictionary) deciphered
    // in place.
    void odszyfrujNapisy(Wartosc &wartosc, std::int64_t numer, int generacja) const;

    enum class Metoda { brak, rc4, aes128, aes256 };

private:
    std::string odszyfruj(Metoda metoda, std::string_view dane, std::int64_t numer, int generacja) const;

    std::string klucz;
    Metoda metodaNapisow = Metoda::brak;
    Metoda metodaStrumieni = Metoda::brak;
    // Named crypt filters of the dictionary, for streams that choose one themselves.
    std::vector<std::pair<std::string, Metoda>> filtry;
};

// The cipher primitives, for their tests against published vectors.
std::string rc4(std::string_view klucz, std::string_view dane);
std::string md5(std::string_view dane);
// AES in CBC mode without padding; `dane` a whole number of blocks.
std::string aesCbc(std::string_view klucz, std::string_view iv, std::string_view dane, bool szyfruj);

} // namespace tkm::pdf_info::detail
