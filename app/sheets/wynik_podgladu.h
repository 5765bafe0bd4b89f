#pragma once

#include "app/sheets/podzial_a3.h"

// What the split preview returns; UI-free, so the main screen's state can receive it.
namespace tkm::podglad_podzialu {

struct WynikPodgladuPodzialu
{
    podzial_a3::UstawieniaPodzialu ustawienia;
    bool zapisz = false;
};

} // namespace tkm::podglad_podzialu
