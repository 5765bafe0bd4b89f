/*
 * Lets one update check run at a time: zacznij claims trwa, and zakoncz releases it and replaces
 * the previous result.
 */
#include "app/shell/stan/sprawdzanie_wersji.h"

namespace tkm::stan {

bool SprawdzanieWersji::zacznij()
{
    if (trwa)
        return false;
    trwa = true;
    return true;
}

void SprawdzanieWersji::zakoncz(std::optional<aktualizacja::Wydanie> wydanie)
{
    trwa = false;
    nowe = std::move(wydanie);
}

} // namespace tkm::stan
