/*
 * Reads the facts of the given PDF files and prints them as one JSON array. The calling thread and
 * at most one helper take file indices from a shared atomic counter, and each result goes to its
 * own slot of a vector sized beforehand, so no lock is needed. The helper is joined before the
 * slots are read, and the array is then built in argument order. An error stored in a file's facts
 * becomes its "blad" field and leaves the exit code at 0, while an exception ends the command
 * before any JSON is printed.
 */
#include "cli/polecenia.h"

#include "app/pdf_info/pdf_info.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace tkm::cli {

namespace {

// Null keeps a missing text apart from one that is present but empty.
nlohmann::ordered_json tekstLubNull(const std::optional<QString> &tekst)
{
    return tekst ? nlohmann::ordered_json(utf8(*tekst)) : nlohmann::ordered_json(nullptr);
}

int info(const QStringList &argumenty)
{
    if (argumenty.isEmpty())
        throw BladUzycia("Podaj co najmniej jeden plik PDF.");
    // Read by two threads, as the folder scan reads, and printed in the order given. The
    // reader holds no state between files but its per-thread buffers.
    const auto liczba = static_cast<std::size_t>(argumenty.size());
    // Must have its full size before the threads start: growing it later would move elements under
    // the other thread.
    std::vector<pdf_info::InfoPdf> fakty(liczba);
    std::atomic<std::size_t> nastepny{0};
    std::exception_ptr bladPomocnika;
    const auto czytaj = [&] {
        // The increment returns the old value, so no index is given out twice. With three files
        // the threads share 0, 1 and 2, then draw 3 and 4 and stop.
        for (std::size_t i; (i = nastepny++) < liczba;)
            fakty[i] = pdf_info::czytajPlikPdf(argumenty.at(static_cast<qsizetype>(i)));
    };
    {
        constexpr std::size_t watkow = 2;
        std::vector<std::jthread> pomocnicy;
        // Counts from 1 because the calling thread is a worker too: one file gives min(2, 1) = 1
        // and no helper, two or more give one.
        for (std::size_t w = 1; w < std::min(watkow, liczba); ++w)
            pomocnicy.emplace_back([&] {
                // An exception that left a thread's function would end the program through
                // std::terminate, so it is carried to the calling thread.
                try {
                    czytaj();
                } catch (...) {
                    nastepny = liczba; // the others stop after the file in hand
                    bladPomocnika = std::current_exception();
                }
            });
        // Should this throw, the jthread destructor still waits for the helper, which uses the
        // variables declared outside the block.
        czytaj();
    }
    // Read only after the block has joined the helper, so the plain exception_ptr needs no lock.
    if (bladPomocnika)
        std::rethrow_exception(bladPomocnika);
    nlohmann::ordered_json wynik = nlohmann::ordered_json::array();
    for (std::size_t n = 0; n < liczba; ++n) {
        const QString &plik = argumenty.at(static_cast<qsizetype>(n));
        const pdf_info::InfoPdf &i = fakty[n];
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
