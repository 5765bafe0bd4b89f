#pragma once

// Two small sheets shaped like the program's two exports, shared by the exact-XML tests and
// the test that opens the workbooks in another reader.

#include "app/exports/eksport_xlsx.h"

namespace testy_xlsx {

using tkm::eksport_xlsx::ArkuszDokumentacji;

// Portrait, defaults everywhere: automatic widths, default margins, title lines frozen, no footer.
inline ArkuszDokumentacji arkuszTabeli()
{
    ArkuszDokumentacji a;
    a.nazwa = QStringLiteral("Dane: [2024]");
    a.wierszeTytulu = {QStringLiteral("PROJEKT: Hala"), QStringLiteral("  ")};
    a.naglowek = {QStringLiteral("LP"), QStringLiteral("OPIS"), QStringLiteral("STRON")};
    a.wiersze = {
        {1, QStringLiteral("Rysunek <A> & \"B\""), 12},
        {2, QVariant(), 2.5},
        {3, QStringLiteral("Linia1\nLinia dłuższa druga")},
        {},
    };
    a.wyrownaneKolumny = {1, 3};
    a.pogrubioneWiersze = {1};
    a.rozmiarCzcionki = 10;
    return a;
}

// Landscape, every print option set: given widths and margins, big title, print titles with an
// apostrophe in the sheet name, a footer with field codes.
inline ArkuszDokumentacji arkuszSpisu()
{
    ArkuszDokumentacji a;
    a.nazwa = QStringLiteral("Spis treści O'Hary");
    a.wierszeTytulu = {QStringLiteral("SPIS TREŚCI — 12/2024 Hala")};
    a.naglowek = {QStringLiteral("LP"), QStringLiteral("OPIS"), QStringLiteral("STRONA")};
    a.wiersze = {
        {QStringLiteral("01"), QStringLiteral("Dokumentacja"), QStringLiteral("-")},
        {QStringLiteral("01001"), QStringLiteral("Opis techniczny"), QStringLiteral("1-4")},
        {QVariant(), QStringLiteral("Bez numeru"), QVariant()},
    };
    a.duzyTytul = true;
    a.poziomo = true;
    a.szerokosci = QList<double>{12.0, 66.9, 14.0};
    a.marginesy = std::array<double, 4>{2.1, 0.6, 1.9, 1.9};
    a.zamrozoneWiersze = 2;
    a.wyrownaneKolumny = {1, 3};
    a.pogrubioneWiersze = {0};
    a.powtarzaneWiersze = 2;
    a.stopka = QStringLiteral("Strona &P z &N");
    a.rozmiarCzcionki = 10.5;
    return a;
}

} // namespace testy_xlsx
