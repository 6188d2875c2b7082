// When a game was saved, in words: the largest whole unit of the distance, a word of its own for
// one day, week, month or year, and both languages.

#include "title/RelativeDate.h"

#include <QtTest>

using namespace halvane;
using namespace std::chrono_literals;

class RelativeDateTest : public QObject {
    Q_OBJECT

private slots:
    void namesTheLargestUnit_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("pt");
        QTest::newRow("now") << qint64(0) << "now" << "agora";
        QTest::newRow("seconds") << qint64(-30) << "30 seconds ago" << "há 30 segundos";
        QTest::newRow("one minute") << qint64(-61) << "1 minute ago" << "há 1 minuto";
        QTest::newRow("hours") << qint64(-2 * 3600 - 59) << "2 hours ago" << "há 2 horas";
        QTest::newRow("yesterday") << qint64(-26 * 3600) << "yesterday" << "ontem";
        QTest::newRow("days") << qint64(-3 * 86400) << "3 days ago" << "há 3 dias";
        QTest::newRow("last week") << qint64(-8 * 86400) << "last week" << "semana passada";
        QTest::newRow("weeks") << qint64(-15 * 86400) << "2 weeks ago" << "há 2 semanas";
        QTest::newRow("months") << qint64(-70 * 86400) << "2 months ago" << "há 2 meses";
        QTest::newRow("last year") << qint64(-400 * 86400) << "last year" << "ano passado";
        QTest::newRow("years") << qint64(-800 * 86400) << "2 years ago" << "há 2 anos";
        // A clock set back makes a save from the future.
        QTest::newRow("in hours") << qint64(3 * 3600) << "in 3 hours" << "em 3 horas";
        QTest::newRow("tomorrow") << qint64(86400) << "tomorrow" << "amanhã";
    }

    void namesTheLargestUnit()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, en);
        QFETCH(QString, pt);
        const Timestamp now = *timestamp::parse("2026-06-15T12:00:00Z");
        const Timestamp then = now + std::chrono::seconds(seconds);
        QCOMPARE(QString::fromStdString(relativeDate(then, now, Language::en)), en);
        QCOMPARE(QString::fromStdString(relativeDate(then, now, Language::ptBR)), pt);
    }
};

QTEST_MAIN(RelativeDateTest)
#include "RelativeDateTest.moc"
