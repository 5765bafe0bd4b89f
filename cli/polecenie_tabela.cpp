// tkm tabela FOLDER: the project table exactly as the program shows it after opening the
// folder and scanning its PDF files, as one JSON object.
#include "cli/polecenia.h"

#include "app/tom/kolumny.h"
#include "app/tom/projekt.h"

namespace tkm::cli {
namespace {

namespace np = tkm::nazwy_plikow;

// Looks the path up once and gives null when the map has no entry, so a row without numbers
// differs from a row whose numbers are zero. An entry (3, 7) becomes [3, 7].
nlohmann::ordered_json _para(const QHash<QString, std::pair<int, int>> &mapa, const QString &sciezka)
{
    const auto it = mapa.constFind(sciezka);
    if (it == mapa.cend())
        return nullptr;
    return nlohmann::ordered_json::array({it->first, it->second});
}

// The file's electronic signatures under the keys `tkm info` uses; null for an unsigned file.
nlohmann::ordered_json _podpis(const pdf_info::InfoPdf *fakty)
{
    // The null check has to come first: fakty is a pointer that may be unset, and the second test
    // reads through it. A missing reading and an unsigned file give the same null.
    if (!fakty || !fakty->podpisy.podpisany())
        return nullptr;
    const pdf_info::PodpisyPdf &p = fakty->podpisy;
    // An empty signer's name is written as null rather than "", while the other keys stay, so a
    // signed file still gets its whole object.
    return {{"podpisy", p.liczba},
            {"podpisObejmujeCalosc", p.obejmujeCalosc},
            {"podpisCertyfikujacy", p.certyfikujacy},
            {"zakazZmian", p.zakazZmian},
            {"podpisujacy", p.podpisujacy.isEmpty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(utf8(p.podpisujacy))}};
}

// Builds one row of the table. Folders and files carry the same keys, so a reader of the JSON
// needs no separate layout for either; what does not apply is null, {} or []. The folder argument
// serves just to shorten the path, so it must be the folder the project was opened on.
nlohmann::ordered_json _wiersz(const tom::Projekt &projekt, const drzewo::PozycjaListy &pozycja,
                               const QString &folder)
{
    const tom::WierszTomu &rekord = projekt.wiersz(pozycja);
    const komorki::Wiersz &wiersz = rekord.wiersz;
    nlohmann::ordered_json kolumny = nlohmann::ordered_json::object();
    // A folder row keeps the empty object made above.
    if (!pozycja.czyFolder) {
        for (int k = kolumny::stron; k < kolumny::liczbaKolumn; ++k) {
            // eksport has no value for column 0, so column k sits at index k - 1: column 1 is read
            // from at(0). It must therefore hold at least liczbaKolumn - 1 values, or at() goes
            // out of range.
            const QVariant &wartosc = rekord.eksport.at(k - 1);
            const std::string tytul = utf8(kolumny::kolumnyTabeli()[k].tytul);
            // Just an int stays a JSON number. Other types go through toString(), so an unset
            // value comes out as "".
            if (wartosc.typeId() == QMetaType::Int)
                kolumny[tytul] = wartosc.toInt();
            else
                kolumny[tytul] = utf8(wartosc.toString());
        }
    }
    nlohmann::ordered_json uwagi = nlohmann::ordered_json::array();
    nlohmann::ordered_json znaczniki = nlohmann::ordered_json::array();
    // Without a parsed name both arrays stay empty instead of turning into null.
    if (wiersz.nazwa) {
        for (const QString &u : wiersz.nazwa->uwagi)
            uwagi.push_back(utf8(u));
        for (const np::Znacznik &z : wiersz.nazwa->znaczniki)
            znaczniki.push_back({{"oznaczenie", utf8(z.oznaczenie)},
                                 {"poczatek", z.poczatek},
                                 {"koniec", z.koniec},
                                 {"rodzaj", z.rodzaj == np::RodzajZnacznika::blad ? "blad" : "informacja"}});
    }
    // ordered_json keeps the keys in the order written here. Both _para lookups use the full path
    // from the list, not the shortened one shown under "sciezka"; with the short one they would
    // find nothing.
    return {{"sciezka", utf8(komorki::sciezkaWzgledna(pozycja.sciezka, folder))},
            {"nazwa", utf8(pozycja.nazwa)},
            {"folder", pozycja.czyFolder},
            {"poziom", pozycja.poziom},
            {"blad", pozycja.blad ? nlohmann::ordered_json(utf8(*pozycja.blad)) : nullptr},
            {"kolumny", kolumny},
            {"uwagi", uwagi},
            {"znaczniki", znaczniki},
            {"kontrola", wiersz.kontrola ? nlohmann::ordered_json(utf8(wiersz.kontrola->opis())) : nullptr},
            {"podpis", _podpis(wiersz.fakty)},
            {"zakres", _para(projekt.numeracja(), pozycja.sciezka)},
            {"sumy", _para(projekt.sumy(), pozycja.sciezka)}};
}

int _tabela(const QStringList &argumenty)
{
    if (argumenty.size() != 1)
        throw BladUzycia(utf8(QStringLiteral("Podaj jeden folder projektu.")));
    const QString podany = argumenty.at(0);
    tom::Projekt projekt;
    // An empty string means success. On failure the command ends before any JSON is printed, so
    // stdout never holds half a table.
    if (const QString blad = projekt.otworzIZeskanuj(podany); !blad.isEmpty()) {
        wypiszBlad(blad);
        return porazka;
    }
    const QString folder = projekt.folder().value_or(QString());
    zglosPozaDrzewem(projekt.pozaDrzewem(), folder);

    nlohmann::ordered_json wiersze = nlohmann::ordered_json::array();
    for (const drzewo::PozycjaListy &pozycja : projekt.pozycje())
        wiersze.push_back(_wiersz(projekt, pozycja, folder));
    const numeracja::PodsumowanieStron podsumowanie = projekt.podsumowanieStron();
    nlohmann::ordered_json dodatki = nlohmann::ordered_json::object();
    // The label becomes the key, so two entries with an equal label would leave just the later
    // count.
    for (const auto &[etykieta, kartki] : podsumowanie.dodatkiFormatu)
        dodatki[utf8(etykieta)] = kartki;

    // "folder" repeats the argument as it was typed, while the paths in the rows are relative to
    // the folder the project reports. An unset maUstawienia is printed as false.
    wypiszJson({{"folder", utf8(podany)},
                {"maUstawienia", projekt.maUstawienia().value_or(false)},
                {"typInstalacji", utf8(projekt._typInstalacji())},
                {"opisInstalacji", utf8(projekt._opisInstalacji())},
                {"tytul", utf8(projekt._tytulProjektu())},
                {"wiersze", wiersze},
                {"podsumowanie",
                 {{"kartkiRazem", podsumowanie.kartkiRazem},
                  {"ostatniaStrona", podsumowanie.ostatniaStrona},
                  {"dodatkiFormatu", dodatki}}}});
    return sukces;
}

// The signature keys quoted in this help text are the ones _podpis writes, so change both
// together.
const Rejestracja rejestracja{{"tabela", "tabela FOLDER",
                               "Tabela projektu po otwarciu folderu i sprawdzeniu plików PDF (JSON). Wiersz "
                               "pliku podpisanego elektronicznie ma \"podpis\" z kluczami jak w tkm info "
                               "(\"podpisy\", \"podpisObejmujeCalosc\", \"podpisCertyfikujacy\", "
                               "\"zakazZmian\", \"podpisujacy\"); pozostałe — null.",
                               _tabela}};

} // namespace
} // namespace tkm::cli
