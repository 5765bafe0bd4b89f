#pragma once

// What a document read through its cross-reference index keeps: the index and the objects
// and object streams read so far.

#include "app/pdf_info/dokument.h"
#include "app/pdf_info/odsylacze.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace tkm::pdf_info::detail {

struct Dokument::Indeks
{
    struct StrumienObiektow
    {
        std::string tekst; // decoded
        std::unordered_map<std::int64_t, std::size_t> pozycje;
    };

    Zrodlo &zrodlo;
    IndeksOdsylaczy odsylacze;
    // Node-based, so that a value stays where it is while later lookups add others.
    std::unordered_map<std::int64_t, std::unique_ptr<Wartosc>> wartosci;
    std::unordered_map<std::int64_t, std::unique_ptr<StrumienObiektow>> strumienie;
    std::unordered_set<std::int64_t> otwierane; // object streams being opened (a cycle)
};

} // namespace tkm::pdf_info::detail
