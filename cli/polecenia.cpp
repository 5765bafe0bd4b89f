/*
 * Common ground of the sub-commands: the list they register in, writers for stdout and stderr, and
 * helpers that read arguments and project folders. bezKoncaOpcji has to run before a sub-command
 * reads its arguments, because zwyklyArgument and wartoscOpcji answer from the index it leaves in
 * a file-wide variable. wypisz and wypiszBlad make text valid UTF-8 and end the line but do not
 * escape control characters; that is the work of jednaLinia, applied before them.
 */
#include "cli/polecenia.h"

#include "app/platforma/platforma.h"

#include <QDir>

#include <cstdio>

namespace tkm::cli {

std::vector<Polecenie> &polecenia()
{
    // Built on first use, because the static Rejestracja objects of other files run in an order
    // C++ does not fix and the list must exist at the first push_back.
    static std::vector<Polecenie> lista;
    return lista;
}

// Output is valid UTF-8 whatever the names hold: a byte of a name that is not UTF-8 is shown
// as U+FFFD (the file itself keeps its name).
std::string utf8(const QString &tekst)
{
    return platforma::nazwaDoPokazania(tekst).toUtf8().toStdString();
}

void wypisz(const QString &linia)
{
    const QByteArray bajty = platforma::nazwaDoPokazania(linia).toUtf8() + '\n';
    std::fwrite(bajty.constData(), 1, static_cast<size_t>(bajty.size()), stdout);
}

void wypiszBlad(const QString &linia)
{
    // stdout has its own buffer; emptying it first keeps both streams in call order when they end
    // in one place.
    std::fflush(stdout);
    const QByteArray bajty = platforma::nazwaDoPokazania(linia).toUtf8() + '\n';
    std::fwrite(bajty.constData(), 1, static_cast<size_t>(bajty.size()), stderr);
}

namespace {
bool szczegoly = false;
} // namespace

void pokazujSzczegoly(bool tak)
{
    szczegoly = tak;
}

void wypiszSzczegoly(const QStringList &linie)
{
    if (!szczegoly)
        return;
    for (const QString &linia : linie)
        wypiszBlad(jednaLinia(linia));
}

void wypiszJson(const nlohmann::ordered_json &json)
{
    // With the default strict handler dump would throw on invalid UTF-8; replace writes U+FFFD
    // instead.
    const std::string tekst = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::fwrite(tekst.data(), 1, tekst.size(), stdout);
}

namespace {

qsizetype poczatekZwyklych = -1; // none: every argument may be an option

} // namespace

bool zwyklyArgument(qsizetype i)
{
    return poczatekZwyklych >= 0 && i >= poczatekZwyklych;
}

QStringList bezKoncaOpcji(QStringList argumenty)
{
    // Once the separator is gone, the argument after it takes its index: "a -- --tak" gives 1, and
    // in the list "a", "--tak" index 1 is the first plain one. A later "--" stays as a plain
    // argument. Without a separator indexOf gives -1, which means none.
    poczatekZwyklych = argumenty.indexOf(QStringLiteral("--"));
    if (poczatekZwyklych >= 0)
        argumenty.removeAt(poczatekZwyklych);
    return argumenty;
}

QString jednaLinia(const QString &tekst)
{
    QString wynik;
    wynik.reserve(tekst.size());
    for (const QChar c : tekst) {
        const char16_t u = c.unicode();
        if (u == u'\n')
            wynik += QLatin1String("\\n");
        else if (u == u'\r')
            wynik += QLatin1String("\\r");
        else if (u == u'\t')
            wynik += QLatin1String("\\t");
        else if (u < 0x20 || u == 0x7f)
            wynik += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else if ((u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029)
            wynik += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            wynik += c;
    }
    return wynik;
}

void zglosPozaDrzewem(const drzewo::PozaDrzewem &poza, const QString &folder)
{
    for (const QString &linia : drzewo::opisPozaDrzewem(poza, folder))
        wypiszBlad(jednaLinia(linia));
}

std::optional<NazwyProjektu> czytajNazwyProjektu(const QString &argument)
{
    NazwyProjektu p;
    p.folder = QDir::cleanPath(QDir(argument).absolutePath());
    if (const QString blad = dane_projektu::bladUstawienProjektu(p.folder); !blad.isEmpty()) {
        wypiszBlad(jednaLinia(blad));
        return std::nullopt;
    }
    p.dane = dane_projektu::uzupelnijInstalacje(dane_projektu::wczytajDaneProjektu(p.folder), p.folder);
    try {
        p.wiersze = drzewo::czytajDrzewo(p.folder, {}, &p.poza);
    } catch (const drzewo::BladOdczytuFolderu &e) {
        wypiszBlad(QStringLiteral("Nie można odczytać folderu: %1").arg(e.komunikat));
        return std::nullopt;
    }
    p.nazwy = nazwy_plikow::policzNazwyDrzewa(p.wiersze, p.folder, p.dane);
    return p;
}

QString wartoscOpcji(const QStringList &argumenty, qsizetype &i)
{
    // A value may not come from behind "--": for "--od -- 5" the 5 is a plain argument, so --od
    // has no value.
    if (i + 1 >= argumenty.size() || zwyklyArgument(i + 1))
        throw BladUzycia(utf8(QStringLiteral("Brak wartości opcji %1").arg(argumenty[i])));
    // Leaves the caller's index on the value, so the ++i of its loop steps past it.
    return argumenty[++i];
}

} // namespace tkm::cli
