#pragma once

#include <QString>

// The files the program generates itself (dividers, reserve pages) and their texts.
namespace tkm::auto_pliki {

// Whether a reserve field's text is one the program wrote (and may thus overwrite): empty,
// the placeholder "Rezerwowe numery stron od xxx do yyy", or a range of up to three digits.
bool czyAutomatycznyTekstRezerwy(const QString &tekst);

} // namespace tkm::auto_pliki
