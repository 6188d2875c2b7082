// How long ago a game was saved, in both languages: named words for one day, week, month or
// year back, full unit names otherwise, and a moment not yet past as now.

#include "settings/RelativeDate.h"

#include <QtTest>

using namespace halvane;

class RelativeDateTest : public QObject {
    Q_OBJECT

private slots:
    void phrases()
    {
        const Timestamp now = *timestamp::parse("2026-06-15T12:00:00Z");
        struct Case {
            long long secondsAgo;
            const char* en;
            const char* pt;
        };
        const Case cases[] = {
            {0, "now", "agora"},
            {-30, "now", "agora"},
            {1, "1 second ago", "há 1 segundo"},
            {59, "59 seconds ago", "há 59 segundos"},
            {60, "1 minute ago", "há 1 minuto"},
            {3 * 3600 + 59, "3 hours ago", "há 3 horas"},
            {86400, "yesterday", "ontem"},
            {2 * 86400, "2 days ago", "há 2 dias"},
            {7 * 86400, "last week", "semana passada"},
            {20 * 86400, "2 weeks ago", "há 2 semanas"},
            {31 * 86400, "last month", "mês passado"},
            {100 * 86400, "3 months ago", "há 3 meses"},
            {400 * 86400, "last year", "ano passado"},
            {800 * 86400, "2 years ago", "há 2 anos"},
        };
        for (const Case& c : cases) {
            const Timestamp then = now - std::chrono::seconds(c.secondsAgo);
            QCOMPARE(relativeDate(then, now, Language::en), std::string(c.en));
            QCOMPARE(relativeDate(then, now, Language::ptBR), std::string(c.pt));
        }
    }
};

QTEST_MAIN(RelativeDateTest)
#include "RelativeDateTest.moc"
