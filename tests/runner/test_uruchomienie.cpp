#include "runner/uruchomienie.h"

#include "app/shell/widzety/tkm_shell.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <stdexcept>

using namespace tkm::runner;

namespace {

// The command line the test process is started with, as a user would give it.
const char *const folderProjektu = "/tmp/2026-EL Hala Żółć/3 Rozdzielnice";
const char *const opcja = "--ąę";

// What a window looked like when it was shown for the first time.
struct Pokazanie
{
    QString tytul;
    QRect ramka;
    bool widoczneWczesniej = true;
};

// Watches the application for the first showing of a top-level window, notes how it looked,
// and closes it right after, as a user would: the event loop then ends on its own.
class Obserwator : public QObject
{
public:
    explicit Obserwator(bool zamykaj = true)
        : zamykaj(zamykaj)
    {
        qApp->installEventFilter(this);
    }
    ~Obserwator() override { qApp->removeEventFilter(this); }

    QList<Pokazanie> pokazania;

protected:
    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override
    {
        auto *okno = qobject_cast<QWidget *>(obiekt);
        if (zdarzenie->type() != QEvent::Show || !okno || !okno->isWindow())
            return false;
        pokazania.append({okno->windowTitle(), okno->frameGeometry(), false});
        if (zamykaj)
            QTimer::singleShot(0, okno, &QWidget::close);
        return false;
    }

private:
    bool zamykaj;
};

std::unique_ptr<QWidget> zwykleOkno(const QStringList &)
{
    return std::make_unique<QWidget>();
}

} // namespace

class TestUruchomienie : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void argumentyBezSciezkiProgramu_data()
    {
        QTest::addColumn<QStringList>("wiersz");
        QTest::addColumn<QStringList>("oczekiwane");
        QTest::newRow("sam program") << QStringList{"teczkomat"} << QStringList{};
        QTest::newRow("pusty wiersz") << QStringList{} << QStringList{};
        QTest::newRow("folder i opcja")
            << QStringList{"C:\\Program Files\\Teczkomat\\teczkomat.exe", "D:\\Budowa\\3 Rozdzielnice", "--x"}
            << QStringList{"D:\\Budowa\\3 Rozdzielnice", "--x"};
        QTest::newRow("argument równy programowi zostaje")
            << QStringList{"teczkomat", "teczkomat"} << QStringList{"teczkomat"};
        QTest::newRow("pusty argument zostaje") << QStringList{"teczkomat", "", "b"} << QStringList{"", "b"};
    }

    void argumentyBezSciezkiProgramu()
    {
        QFETCH(QStringList, wiersz);
        QFETCH(QStringList, oczekiwane);
        QCOMPARE(argumentyAplikacji(wiersz), oczekiwane);
    }

    // The process's real command line reaches the window unchanged, Polish letters included.
    void argumentyProcesuTrafiajaDoOkna()
    {
        QStringList otrzymane{"nie wywołano"};
        Obserwator obserwator;
        const int kod = uruchom([&otrzymane](const QStringList &argumenty) {
            otrzymane = argumenty;
            return std::make_unique<QWidget>();
        });
        QCOMPARE(kod, 0);
        QCOMPARE_EQ(otrzymane, (QStringList{QString::fromUtf8(folderProjektu), QString::fromUtf8(opcja)}));
    }

    void oknoMaTytulMiejsceIRozmiar()
    {
        std::unique_ptr<QWidget> okno = utworzOknoGlowne(zwykleOkno, {});
        QVERIFY(okno);
        QCOMPARE(okno->windowTitle(), QStringLiteral("Teczkomat"));
        QVERIFY(okno->windowHandle() && okno->windowHandle()->handle());
        // The whole window, frame included, covers the intended rectangle.
        QCOMPARE(okno->frameGeometry(), QRect(10, 10, 1280, 720));
        const QMargins ramka = okno->windowHandle()->frameMargins();
        QCOMPARE(okno->size(), QSize(1280, 720).shrunkBy(ramka));
    }

    // Nothing reaches the screen while the window is built; the event loop's first turn shows it.
    void oknoPokazaneDopieroWPetli()
    {
        Obserwator obserwator(false);
        std::unique_ptr<QWidget> okno = utworzOknoGlowne(zwykleOkno, {});
        QVERIFY(okno);
        QVERIFY(!okno->isVisible());
        QVERIFY(obserwator.pokazania.isEmpty());
        QTRY_VERIFY(okno->isVisible());
        QCOMPARE(obserwator.pokazania.size(), 1);
        QCOMPARE(obserwator.pokazania.first().tytul, QStringLiteral("Teczkomat"));
        QCOMPARE(obserwator.pokazania.first().ramka, QRect(10, 10, 1280, 720));
        QVERIFY(!okno->isMinimized() && !okno->isMaximized());
    }

    // An application that closes (and so deletes) its window in the same turn leaves nothing
    // to show and nothing to delete twice.
    void oknoUsunietePrzedPokazaniem()
    {
        std::unique_ptr<QWidget> okno = utworzOknoGlowne(zwykleOkno, {});
        QVERIFY(okno);
        okno.reset();
        QCoreApplication::processEvents();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void nieudaneOknoKonczyKodem1_data()
    {
        QTest::addColumn<int>("rodzaj");
        QTest::newRow("wyjątek standardowy") << 0;
        QTest::newRow("inny wyjątek") << 1;
        QTest::newRow("brak okna") << 2;
    }

    void nieudaneOknoKonczyKodem1()
    {
        QFETCH(int, rodzaj);
        Obserwator obserwator;
        // Should the loop run anyway, it must not hang the test.
        QTimer awaryjny;
        awaryjny.callOnTimeout(qApp, [] { QCoreApplication::exit(99); });
        awaryjny.start(5000);
        const int kod = uruchom([rodzaj](const QStringList &) -> std::unique_ptr<QWidget> {
            if (rodzaj == 0)
                throw std::runtime_error("brak pamięci");
            if (rodzaj == 1)
                throw 7;
            return nullptr;
        });
        QCOMPARE(kod, 1);
        QVERIFY(obserwator.pokazania.isEmpty());
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // The program's own main screen: shown as the main window, and a normal close ends with 0.
    void ekranGlownyKonczyKodem0()
    {
        Obserwator obserwator;
        const int kod = uruchom(
            [](const QStringList &argumenty) { return std::make_unique<tkm::widzety::TkmShell>(argumenty); });
        QCOMPARE(kod, 0);
        QCOMPARE(obserwator.pokazania.size(), 1);
        QCOMPARE(obserwator.pokazania.first().tytul, QStringLiteral("Teczkomat"));
        QCOMPARE(obserwator.pokazania.first().ramka, QRect(10, 10, 1280, 720));
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        QVERIFY(!QApplication::windowIcon().isNull());
        QCOMPARE(QApplication::windowIcon().availableSizes().size(), 7);
    }

    // A window that deletes itself on close is not deleted a second time by the runner.
    void oknoUsuwajaceSieSamoKonczyKodem0()
    {
        Obserwator obserwator;
        QPointer<QWidget> utworzone;
        const int kod = uruchom([&utworzone](const QStringList &) {
            auto okno = std::make_unique<QWidget>();
            okno->setAttribute(Qt::WA_DeleteOnClose);
            utworzone = okno.get();
            return okno;
        });
        QCOMPARE(kod, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(utworzone.isNull());
    }
};

int main(int argc, char *argv[])
{
    QByteArray program(argv[0]);
    QByteArray folder(folderProjektu);
    QByteArray druga(opcja);
    char *wiersz[] = {program.data(), folder.data(), druga.data(), nullptr};
    int liczba = 3;
    QApplication aplikacja(liczba, wiersz);
    TestUruchomienie test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_uruchomienie.moc"
