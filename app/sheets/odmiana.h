#pragma once

#include "app/pdf_info/pdf_info.h"

#include <QString>

// Polish plural forms of the counts shown to the user: Polish picks the noun form by the
// last digit and by the last two digits (2 strony, 5 stron, 12 stron, 22 strony).
namespace tkm::odmiana {

// "1 arkusz", "2 arkusze", "5 arkuszy", "22 arkusze", "112 arkuszy".
QString odmianaArkuszy(long long n);

// "1 strona", "2 strony", "5 stron", "22 strony", "0 stron".
QString odmianaStron(long long n);

// "1 podpis", "2 podpisy", "5 podpisów".
QString odmianaPodpisow(long long n);

// The signed mark's tooltip: "Podpisany elektronicznie (1 podpis, obejmuje cały plik)",
// "(2 podpisy, plik zmieniony po podpisaniu)", with the certification and the signer when
// known; empty for a document without signatures.
QString opisPodpisow(const pdf_info::PodpisyPdf &podpisy);

} // namespace tkm::odmiana
