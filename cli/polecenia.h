#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>
#include <vector>

namespace tkm::cli {

// Exit codes every sub-command keeps: scripts rely on them.
enum KodWyjscia : int { sukces = 0, porazka = 1, zleUzycie = 2 };

// Thrown by a sub-command for wrong arguments; main prints the text and the usage line.
struct BladUzycia : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

struct Polecenie
{
    const char *nazwa;
    const char *skladnia; // one usage line, Polish
    const char *opis;     // one sentence, Polish
    std::function<int(const QStringList &argumenty)> uruchom;
};

// Sub-commands register themselves from their own file with a static `Rejestracja`.
std::vector<Polecenie> &polecenia();

struct Rejestracja
{
    explicit Rejestracja(Polecenie polecenie) { polecenia().push_back(std::move(polecenie)); }
};

// Output helpers: UTF-8 on stdout and stderr, whatever the console's code page.
void wypisz(const QString &linia);
void wypiszBlad(const QString &linia);
void wypiszJson(const nlohmann::ordered_json &json);
std::string utf8(const QString &tekst);

// Takes the value after an option such as "--od 5"; throws BladUzycia when it is missing.
QString wartoscOpcji(const QStringList &argumenty, qsizetype &i);

} // namespace tkm::cli
