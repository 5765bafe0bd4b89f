#pragma once

#include "app/services/aktualizacja.h"

#include <optional>

namespace tkm::stan {

// The update check as the title bar shows it: whether one runs, the newer release the last
// one found, and where updates come from.
class SprawdzanieWersji
{
public:
    // Starts a check; false when one already runs.
    bool zacznij();
    // The check ended: `wydanie` is the newer release found, none when there is none.
    void zakoncz(std::optional<aktualizacja::Wydanie> wydanie);
    void ustawZrodlo(aktualizacja::UstawieniaAktualizacji zrodlo) { ustawienia = std::move(zrodlo); }

    bool sprawdzam() const { return trwa; }
    const std::optional<aktualizacja::Wydanie> &noweWydanie() const { return nowe; }
    const aktualizacja::UstawieniaAktualizacji &zrodlo() const { return ustawienia; }

private:
    bool trwa = false;
    std::optional<aktualizacja::Wydanie> nowe;
    aktualizacja::UstawieniaAktualizacji ustawienia;
};

} // namespace tkm::stan
