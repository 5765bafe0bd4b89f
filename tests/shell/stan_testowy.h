#pragma once

// The screen's state in tests: a conversation that records what the state says, opening a
// project and waiting for its scan, finding a row.
#include "app/shell/stan/tkm_shell_state.h"

#include <QTest>

namespace testy {

// Records the messages, the report dialogs and the pop-up menus; answers a report with
// `wyborWOknie` and a menu with `wyborMenu`. Tests add the questions they answer.
class RozmowaNagrywana : public tkm::Rozmowa
{
public:
    struct Okno
    {
        QStringList akcje;
        char16_t ikona = 0;
        QString tekst;
        QString tytul;
    };
    QStringList komunikaty;
    QList<Okno> okna;
    int wyborWOknie = -1;
    QList<WpisMenu> menu;
    std::optional<QString> wyborMenu;

    void komunikat(const QString &tekst) override { komunikaty.append(tekst); }
    int oknoInfo(const QStringList &akcje, char16_t ikona, const QString &tekst,
                 const QString &tytul) override
    {
        okna.append({akcje, ikona, tekst, tytul});
        return wyborWOknie;
    }
    WyborFolderu wybierzFolder() override { return {}; }
    std::optional<QString> menuPodreczne(const QList<WpisMenu> &wpisy, const QPoint &) override
    {
        menu = wpisy;
        return wyborMenu;
    }
};

inline tkm::drzewo::PozycjaListy wiersz(const tkm::TkmShellState &stan, const QString &sciezka)
{
    for (const tkm::drzewo::PozycjaListy &w : stan.projekt().pozycje())
        if (w.sciezka == sciezka)
            return w;
    qFatal("no row %s", qPrintable(sciezka));
}

inline bool otworz(tkm::TkmShellState &stan, const QString &folder)
{
    stan._otworzFolder(folder);
    return QTest::qWaitFor([&] { return !stan.postepSkanu(); }, 20000);
}

// Waits until the running PDF job and the folder's re-reading after it have both ended.
inline bool czekajNaKoniecObrobki(const tkm::TkmShellState &stan)
{
    return QTest::qWaitFor([&] { return !stan.obrobkaPdf() && !stan.skanujeSie(); }, 60000);
}

} // namespace testy
