/*
 * Unpacks the objects held inside object streams and adds them to the document's own. Each decoded
 * stream is read in two passes, first its header of number and offset pairs, then the value at
 * each offset. The values gather in a local list and enter the document only after the last
 * stream, so the lookups in indeks during the loop do not see them.
 */
#include "app/pdf_info/dokument.h"

#include <limits>

namespace tkm::pdf_info::detail {

void Dokument::rozwiazStrumienieObiektow()
{
    std::vector<std::pair<std::int64_t, Wartosc>> wyniki;
    // Object number to its position in wyniki, so a repeated number finds its earlier entry.
    std::unordered_map<std::int64_t, std::size_t> indeksWynikow;
    const std::size_t ile = obiekty.size();
    for (std::size_t k = 0; k < ile; ++k) {
        const auto *s = obiekty[k].second.jako<Strumien>();
        if (!s)
            continue;
        const Wartosc *typ = s->slownik.znajdz("Type");
        if (!typ || nazwa(*typ) != std::string_view("ObjStm"))
            continue;
        std::optional<std::string> tekstStrumienia;
        if (odszyfrowanie) {
            // The key depends on the stream's own object number and generation; a number with no
            // recorded generation counts as generation 0.
            const auto g = generacje.find(obiekty[k].first);
            const std::string jawne = jawneDane(*s, obiekty[k].first, g == generacje.end() ? 0 : g->second);
            tekstStrumienia = odkoduj(Strumien{s->slownik, jawne});
        } else {
            tekstStrumienia = odkoduj(*s);
        }
        if (!tekstStrumienia)
            continue;
        const Wartosc *wN = s->slownik.znajdz("N");
        const Wartosc *wFirst = s->slownik.znajdz("First");
        if (!wN || !wFirst)
            continue;
        const Wartosc &n = rozw(*wN);
        const Wartosc &first = rozw(*wFirst);
        if (!n.liczba() || !first.liczba())
            continue;
        const std::int64_t par = naCalkowita(n);
        const std::int64_t pierwszy = naCalkowita(first);
        const std::string_view t(*tekstStrumienia);
        // The decoded text is parsed like the file: it counts towards the same work bound.
        limitPracy += 6 * t.size();

        std::vector<std::pair<std::int64_t, std::int64_t>> pary;
        Czytnik naglowek(t);
        try {
            // A zero or negative /N reads no pairs, and one too large ends at the first entry that
            // is no number or fails to parse.
            for (std::int64_t i = 0; i < par; ++i) {
                const Wartosc numer = naglowek.wartosc();
                const Wartosc przesuniecie = naglowek.wartosc();
                if (!numer.liczba() || !przesuniecie.liczba())
                    break;
                pary.emplace_back(naCalkowita(numer), naCalkowita(przesuniecie));
            }
        } catch (const BladStruktury &) {
            // the pairs read so far stand
        }
        policzPrace(naglowek.poz);

        for (const auto &[numer, przesuniecie] : pary) {
            if (indeks.contains(numer))
                continue; // an object written directly in the file wins
            // A position before the text cannot be read; one past its end reads as none.
            if ((przesuniecie < 0 && pierwszy < std::numeric_limits<std::int64_t>::min() - przesuniecie) ||
                (przesuniecie > 0 && pierwszy > std::numeric_limits<std::int64_t>::max() - przesuniecie))
                continue;
            // Offsets count from /First: with /First 20 and offset 15 the value starts at byte 35.
            const std::int64_t poz = pierwszy + przesuniecie;
            if (poz < 0)
                continue;
            // Clamped to the text's length: position 500 in a text of 300 bytes becomes 300.
            Czytnik czytnik(t, static_cast<std::size_t>(std::min<std::uint64_t>(poz, t.size())));
            const std::size_t start = czytnik.poz;
            Wartosc wartosc;
            try {
                wartosc = czytnik.wartosc();
            } catch (const BladStruktury &) {
                // A failed parse still counts towards the work bound; only this object is dropped.
                policzPrace(czytnik.poz - start);
                continue;
            }
            policzPrace(czytnik.poz - start);
            // When two streams hold object 7, the later value replaces the earlier one in its old
            // place.
            const auto [it, nowy] = indeksWynikow.emplace(numer, wyniki.size());
            if (nowy)
                wyniki.emplace_back(numer, std::move(wartosc));
            else
                wyniki[it->second].second = std::move(wartosc);
        }
    }
    for (auto &[numer, wartosc] : wyniki)
        if (!indeks.contains(numer))
            wstaw(numer, std::move(wartosc));
}

} // namespace tkm::pdf_info::detail
