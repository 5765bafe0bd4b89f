#pragma once

#include "app/pdf_info/pdf_info.h"
#include "app/sheets/podzial_a3.h"

#include <QString>

#include <optional>

// What the split preview says about a plan: pure functions of the scan's facts and the
// settings, kept apart from the dialog so they are tested without a screen.
namespace tkm::podglad_podzialu {

// The grid for the first page as the scan read it; none without usable facts or when the
// settings cannot be planned. `rzedy` > 0 fixes the number of rows (the scale follows).
std::optional<podzial_a3::PlanArkuszy> planStrony(const std::optional<pdf_info::InfoPdf> &info,
                                                  const podzial_a3::UstawieniaPodzialu &ustawienia,
                                                  int rzedy);
// "Siatka 2 × 3 — 6 arkuszy A4 pion".
QString opisSiatki(const podzial_a3::PlanArkuszy &plan);
// Drawing size, overlap, scale, white margins, and what the other pages add.
QString szczegolySiatki(const podzial_a3::PlanArkuszy &plan, bool rozneFormaty, int liczbaStron);
// "7,5 mm".
QString mmTekst(double wartosc);

} // namespace tkm::podglad_podzialu
