#include "cli/polecenia.h"

#include <cstdio>

namespace tkm::cli {

std::vector<Polecenie> &polecenia()
{
    static std::vector<Polecenie> lista;
    return lista;
}

std::string utf8(const QString &tekst)
{
    return tekst.toUtf8().toStdString();
}

void wypisz(const QString &linia)
{
    const QByteArray bajty = linia.toUtf8() + '\n';
    std::fwrite(bajty.constData(), 1, static_cast<size_t>(bajty.size()), stdout);
}

void wypiszBlad(const QString &linia)
{
    std::fflush(stdout);
    const QByteArray bajty = linia.toUtf8() + '\n';
    std::fwrite(bajty.constData(), 1, static_cast<size_t>(bajty.size()), stderr);
}

void wypiszJson(const nlohmann::ordered_json &json)
{
    const std::string tekst = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::fwrite(tekst.data(), 1, tekst.size(), stdout);
}

QString wartoscOpcji(const QStringList &argumenty, qsizetype &i)
{
    if (i + 1 >= argumenty.size())
        throw BladUzycia(utf8(QStringLiteral("Brak wartości opcji %1").arg(argumenty[i])));
    return argumenty[++i];
}

} // namespace tkm::cli
