#include "cli/polecenia.h"

#include "app/pdf_info/pdf_info.h"

namespace tkm::cli {

namespace {

nlohmann::ordered_json tekstLubNull(const std::optional<QString> &tekst)
{
    return tekst ? nlohmann::ordered_json(utf8(*tekst)) : nlohmann::ordered_json(nullptr);
}

int info(const QStringList &argumenty)
{
    if (argumenty.isEmpty())
        throw BladUzycia("Podaj co najmniej jeden plik PDF.");
    nlohmann::ordered_json wynik = nlohmann::ordered_json::array();
    for (const QString &plik : argumenty) {
        const pdf_info::InfoPdf i = pdf_info::czytajPlikPdf(plik);
        nlohmann::ordered_json warstwy = nlohmann::ordered_json::array();
        for (const QString &w : i.warstwy)
            warstwy.push_back(utf8(w));
        wynik.push_back({
            {"plik", utf8(plik)},
            {"strony", i.strony},
            {"szerokosc", i.szerokosc},
            {"wysokosc", i.wysokosc},
            {"obrot", i.obrot},
            {"rozneFormaty", i.rozneFormaty},
            {"znakWodny", i.znakWodny},
            {"warstwy", warstwy},
            {"numerStrony", tekstLubNull(i.numerStrony)},
            {"polePliku", tekstLubNull(i.polePliku)},
            {"poleRozdzialu", tekstLubNull(i.poleRozdzialu)},
            {"poleRezerwowe", tekstLubNull(i.poleRezerwowe)},
            {"zaszyfrowany", i.zaszyfrowany},
            {"podpisy", i.podpisy.liczba},
            {"podpisObejmujeCalosc", i.podpisy.obejmujeCalosc},
            {"podpisCertyfikujacy", i.podpisy.certyfikujacy},
            {"zakazZmian", i.podpisy.zakazZmian},
            {"podpisujacy",
             tekstLubNull(i.podpisy.podpisany() ? std::optional(i.podpisy.podpisujacy) : std::nullopt)},
            {"blad", tekstLubNull(i.blad)},
            {"format", utf8(i.format())},
        });
    }
    wypiszJson(wynik);
    return sukces;
}

const Rejestracja rejestracja({
    "info",
    "info PLIK...",
    "Fakty plików PDF (strony, format, warstwy, pola stopki, podpisy elektroniczne) jako tablica JSON. "
    "Podpisy: \"podpisy\" — liczba podpisanych pól podpisu, \"podpisObejmujeCalosc\" — ostatni podpis "
    "obejmuje cały plik (nic nie dopisano po podpisaniu), \"podpisCertyfikujacy\" — dokument ma podpis "
    "certyfikujący, \"zakazZmian\" — ten podpis nie pozwala na żadne zmiany, \"podpisujacy\" — kto "
    "podpisał (null bez podpisu).",
    info,
});

} // namespace

} // namespace tkm::cli
