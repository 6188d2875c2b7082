/*
 * Checks how the player's settings are read from a JSON file, kept in memory and written back.
 * Most tests make a TestStore, put raw JSON in it or leave it empty, and ask it for a settings
 * object. A setter is then checked from three sides: the object's own getter, the JSON on disk,
 * and a second object made from the same store. The desktop's languages and display options are
 * passed in when the object is made, and they count only where the file holds no usable value.
 * Signal spies are attached after the preparing calls, so they count just the step under test.
 */
#include "platform/Preferences.h"
#include "settings/AppSettings.h"
#include "support/TestSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace halvane;
using namespace halvane::testing;

class AppSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode moves the QStandardPaths locations to separate test directories. The fixture
        // strings give each language a header that starts with EN or PT, so a test can tell which
        // table was loaded.
        QStandardPaths::setTestModeEnabled(true);
        useFixtureStrings();
    }

    void defaultsOnAnEmptyStore()
    {
        TestStore store;
        const auto s = store.settings();
        QCOMPARE(s->language(), Language::en);
        // QCOMPARE compares doubles with a small relative tolerance, so decimal values such as 0.8
        // can be written plainly throughout these tests.
        QCOMPARE(s->textScale(), 1.0);
        QCOMPARE(s->lineSpacing(), 0.0);
        QCOMPARE(s->systemFont(), false);
        QCOMPARE(s->textSpeed(), TextSpeed::cinematic);
        QCOMPARE(s->highContrast(), false);
        QCOMPARE(s->palette(), PaletteMode::standard);
        QCOMPARE(s->reduceEffects(), false);
        QCOMPARE(s->announce(), true);
        QCOMPARE(s->appearance(), Appearance::dark);
        QCOMPARE(s->hints(), true);
        QCOMPARE(s->suggestionMode(), SuggestionMode::basic);
        QCOMPARE(s->hintMode(), HintMode::limited);
        QCOMPARE(s->talkMode(), TalkMode::words);  // no on-device model can exist here
        QCOMPARE(s->onboarded(), false);
        QCOMPARE(s->sound(), true);
        QCOMPARE(s->masterVolume(), 0.8);
        QCOMPARE(s->musicVolume(), 0.7);
        QCOMPARE(s->sfxVolume(), 0.8);
        QCOMPARE(s->strings().t("ui.cfg.header"), std::string("EN settings"));
        QVERIFY(!QFile::exists(store.file()));  // reading writes nothing
    }

    // The first language in the desktop's list decides. Any Portuguese selects ptBR, so "pt-PT"
    // does too, while "de-DE" followed by "pt-BR" gives English: the second entry is not tried.
    void desktopDefaults_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<bool>("asksForMore");
        QTest::addColumn<Language>("language");
        QTest::newRow("brazil") << QStringList{"pt-BR", "en-US"} << true << Language::ptBR;
        QTest::newRow("portugal") << QStringList{"pt-PT"} << false << Language::ptBR;
        QTest::newRow("german") << QStringList{"de-DE", "pt-BR"} << true << Language::en;
        QTest::newRow("none") << QStringList{} << false << Language::en;
    }

    void desktopDefaults()
    {
        QFETCH(QStringList, languages);
        QFETCH(bool, asksForMore);
        QFETCH(Language, language);
        std::vector<std::string> list;
        for (const auto& l : languages) list.push_back(l.toStdString());
        TestStore store;
        // The second field is the desktop's wish for more contrast and the third its wish for
        // fewer effects. Here both carry the same flag; the reset test sets them apart.
        const auto s = store.settings({list, asksForMore, asksForMore});
        QCOMPARE(s->language(), language);
        QCOMPARE(s->highContrast(), asksForMore);
        QCOMPARE(s->reduceEffects(), asksForMore);
    }

    // The standard store is the file a user-scope store of this organisation and application
    // keeps, so the settings of earlier versions are read and written where they always were.
    void standardStoreIsThePlayersFileWhereItWasKept()
    {
        // The format is registered only so that QSettings works out the path with a .json ending.
        // The handlers read and write nothing, and the file's content is put there by hand below.
        const auto noRead = [](QIODevice&, QSettings::SettingsMap&) { return true; };
        const auto noWrite = [](QIODevice&, const QSettings::SettingsMap&) { return true; };
        const QSettings::Format format = QSettings::registerFormat("json", noRead, noWrite);
        const QString file = QSettings(format, QSettings::UserScope, "Halvane", "Halvane").fileName();
        // Opening a QFile for writing does not create missing folders, so the path has to exist
        // first.
        QDir().mkpath(QFileInfo(file).path());
        QFile stored(file);
        QVERIFY(stored.open(QIODevice::WriteOnly | QIODevice::Truncate));
        stored.write(R"({"language": "pt-BR", "textScale": 1.2})");
        stored.close();

        {
            AppSettings settings(Preferences::standard(), SystemOptions{});
            QCOMPARE(settings.language(), Language::ptBR);
            QCOMPARE(settings.textScale(), 1.2);
            // Changing one setting must keep the others: the language written by hand above has to
            // be in the file still when it is read back below.
            settings.setOnboarded(true);
        }
        // The file is read after the settings object has gone out of scope, so the check sees what
        // it left behind.
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QJsonObject written = QJsonDocument::fromJson(stored.readAll()).object();
        QCOMPARE(written.value("onboarded").toBool(), true);
        QCOMPARE(written.value("language").toString(), QString("pt-BR"));
        stored.remove();
    }

    // A stored value counts only with the right kind and a sensible number; anything else gives
    // the default, and for the language and the two display options the desktop's answer.
    void strictTypedReads()
    {
        TestStore store;
        // Nearly every value here is wrong in kind, in case or in range. The palette and the
        // suggestion mode are valid and differ from their defaults, which shows that one bad value
        // does not spoil its neighbours.
        store.writeRaw(R"({
            "language": "fr",
            "textScale": "1.2",
            "lineSpacing": -4,
            "systemFont": "true",
            "textSpeed": "FAST",
            "highContrast": "false",
            "palette": "colorblind",
            "reduceEffects": 1,
            "announce": null,
            "appearance": "Night",
            "hints": 0,
            "suggestionMode": "full",
            "hintMode": ["unlimited"],
            "talkMode": "words",
            "sound": "off",
            "masterVolume": true,
            "musicVolume": 5,
            "sfxVolume": {"v": 0.1}
        })");
        // The desktop's answers are chosen to differ from the plain defaults of English, false and
        // false. A fallback that ignored the desktop would therefore be noticed.
        const auto s = store.settings({{"pt-BR"}, true, true});
        QCOMPARE(s->language(), Language::ptBR);         // unknown text: the desktop's language
        QCOMPARE(s->textScale(), 1.0);                   // a string is not a number
        QCOMPARE(s->lineSpacing(), 0.0);                 // negative spacing is not taken
        QCOMPARE(s->systemFont(), false);                // a string is not a Boolean
        QCOMPARE(s->textSpeed(), TextSpeed::cinematic);  // raw values compare exactly
        QCOMPARE(s->highContrast(), true);               // no usable Boolean: ask the desktop
        QCOMPARE(s->palette(), PaletteMode::colorblind);
        QCOMPARE(s->reduceEffects(), true);              // a number is not a Boolean
        QCOMPARE(s->announce(), true);
        // "Night" with a capital is not the stored form "night", so it counts as unknown and gives
        // the default.
        QCOMPARE(s->appearance(), Appearance::dark);
        QCOMPARE(s->hints(), true);
        QCOMPARE(s->suggestionMode(), SuggestionMode::full);
        QCOMPARE(s->hintMode(), HintMode::limited);
        QCOMPARE(s->talkMode(), TalkMode::words);
        QCOMPARE(s->sound(), true);
        QCOMPARE(s->masterVolume(), 0.8);                // a Boolean is not a volume
        QCOMPARE(s->musicVolume(), 0.7);                 // nor is 500 %
        QCOMPARE(s->sfxVolume(), 0.8);
    }

    void storedValuesAreTakenAsStored()
    {
        TestStore store;
        // The volumes sit on both ends of their range, 0 and 1, which belong to it. A volume of 0
        // is a real choice and must not be mistaken for a missing value.
        store.writeRaw(R"({"textScale": 1.1, "highContrast": false, "reduceEffects": false, "language": "en",
                           "masterVolume": 0, "musicVolume": 1, "lineSpacing": 4})");
        // The desktop contradicts the file on language, contrast and effects, so each of those
        // three checks shows which side wins.
        const auto s = store.settings({{"pt-BR"}, true, true});
        QCOMPARE(s->textScale(), 1.1);  // not one of the four sizes, still taken
        QCOMPARE(s->highContrast(), false);  // the player's choice beats the desktop's
        QCOMPARE(s->reduceEffects(), false);
        QCOMPARE(s->language(), Language::en);
        QCOMPARE(s->masterVolume(), 0.0);
        QCOMPARE(s->musicVolume(), 1.0);
        QCOMPARE(s->lineSpacing(), 4.0);
    }

    void absurdNumbersGiveTheDefault_data()
    {
        QTest::addColumn<QByteArray>("json");
        // A scale has to be above zero, unlike a volume, where 0 is allowed.
        QTest::newRow("negative scale") << QByteArray(R"({"textScale": -1.2})");
        QTest::newRow("zero scale") << QByteArray(R"({"textScale": 0})");
        // 1e308 still fits in a double, so only a limit on the size can refuse it. 1e999 in the
        // next row is past the largest double and cannot be read as a finite number at all.
        QTest::newRow("huge scale") << QByteArray(R"({"textScale": 1e308})");
        QTest::newRow("overflowing number") << QByteArray(R"({"textScale": 1e999})");
    }

    void absurdNumbersGiveTheDefault()
    {
        QFETCH(QByteArray, json);
        TestStore store;
        store.writeRaw(json);
        QCOMPARE(store.settings()->textScale(), 1.0);
    }

    void numbersThatAreNotNumbersAreNotTaken()
    {
        TestStore store;
        auto settings = store.settings();
        // Good values go in first, so that a refused one can be seen to leave them alone, in
        // memory and in the file. JSON has no form for NaN or infinity, so writing one would lose
        // the stored number.
        settings->setTextScale(1.2);
        settings->setLineSpacing(4);
        for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
            settings->setTextScale(bad);
            settings->setLineSpacing(bad);
        }
        QCOMPARE(settings->textScale(), 1.2);
        QCOMPARE(settings->lineSpacing(), 4.0);
        QCOMPARE(store.onDisk().value("textScale").toDouble(), 1.2);
    }

    void damagedFileGivesDefaultsAndIsRewrittenOnTheNextChange()
    {
        TestStore store;
        // The object is cut off after its first pair. The readable part is not rescued: the
        // appearance is the default dark, not night.
        store.writeRaw("{\"appearance\": \"night\",");
        const auto s = store.settings();
        QCOMPARE(s->appearance(), Appearance::dark);
        s->setAppearance(Appearance::solar);
        // A new reader finds solar, so the change replaced the damaged text with a file that
        // parses again.
        QCOMPARE(store.settings()->appearance(), Appearance::solar);
    }

    // This flag is read more loosely than the other Booleans: the number 1 and the text "YES"
    // count as true here, while strictTypedReads expects a number or a text to be refused for the
    // others. Text without a Boolean meaning, such as "maybe", gives false.
    void onboardedUsesTheStoresOwnBooleanReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("onboarded");
        QTest::newRow("missing") << QByteArray("{}") << false;
        QTest::newRow("true") << QByteArray(R"({"onboarded": true})") << true;
        QTest::newRow("one") << QByteArray(R"({"onboarded": 1})") << true;
        QTest::newRow("text yes") << QByteArray(R"({"onboarded": "YES"})") << true;
        QTest::newRow("text 0") << QByteArray(R"({"onboarded": "0"})") << false;
        QTest::newRow("text word") << QByteArray(R"({"onboarded": "maybe"})") << false;
    }

    void onboardedUsesTheStoresOwnBooleanReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, onboarded);
        TestStore store;
        store.writeRaw(json);
        QCOMPARE(store.settings()->onboarded(), onboarded);
    }

    // Each setter is called once, nearly always with a value other than the default, so a setter
    // that failed to write would show up as a default in the second reader.
    void everyAssignmentWritesThroughWithItsKind()
    {
        TestStore store;
        {
            const auto s = store.settings();
            s->setLanguage(Language::ptBR);
            s->setTextScale(1.45);
            s->setLineSpacing(9);
            s->setSystemFont(true);
            s->setTextSpeed(TextSpeed::instant);
            s->setHighContrast(true);
            s->setPalette(PaletteMode::colorblind);
            s->setReduceEffects(true);
            s->setAnnounce(false);
            s->setAppearance(Appearance::graphite);
            s->setHints(false);
            s->setSuggestionMode(SuggestionMode::off);
            s->setHintMode(HintMode::unlimited);
            s->setTalkMode(TalkMode::words);
            s->setOnboarded(true);
            s->setSound(false);
            s->setMasterVolume(0.25);
            s->setMusicVolume(0);
            s->setSfxVolume(1);
            // The object stays alive: the next reader sees the file, not this object.
            const auto again = store.settings();
            QCOMPARE(again->language(), Language::ptBR);
            QCOMPARE(again->textScale(), 1.45);
            QCOMPARE(again->lineSpacing(), 9.0);
            QCOMPARE(again->systemFont(), true);
            QCOMPARE(again->textSpeed(), TextSpeed::instant);
            QCOMPARE(again->highContrast(), true);
            QCOMPARE(again->palette(), PaletteMode::colorblind);
            QCOMPARE(again->reduceEffects(), true);
            QCOMPARE(again->announce(), false);
            QCOMPARE(again->appearance(), Appearance::graphite);
            QCOMPARE(again->hints(), false);
            QCOMPARE(again->suggestionMode(), SuggestionMode::off);
            QCOMPARE(again->hintMode(), HintMode::unlimited);
            QCOMPARE(again->talkMode(), TalkMode::words);
            QCOMPARE(again->onboarded(), true);
            QCOMPARE(again->sound(), false);
            QCOMPARE(again->masterVolume(), 0.25);
            QCOMPARE(again->musicVolume(), 0.0);
            QCOMPARE(again->sfxVolume(), 1.0);
            QCOMPARE(again->strings().t("ui.cfg.header"), std::string("PT configurações"));
        }
        const QJsonObject disk = store.onDisk();
        // One key for each of the 19 setters called above. The talk mode is among them although it
        // was set to its default, so an assignment is stored even when it changes nothing.
        QCOMPARE(disk.size(), 19);
        QCOMPARE(disk.value("language").toString(), QString("pt-BR"));
        QCOMPARE(disk.value("appearance").toString(), QString("graphite"));
        QCOMPARE(disk.value("talkMode").toString(), QString("words"));
        // The kinds matter because the strict reader would refuse a Boolean or a number that had
        // been stored as text.
        QVERIFY(disk.value("systemFont").isBool());
        QVERIFY(disk.value("onboarded").isBool());
        QVERIFY(disk.value("musicVolume").isDouble());
        QCOMPARE(disk.value("textScale").toDouble(), 1.45);
    }

    void equalAssignmentWritesButNotifiesNobody()
    {
        TestStore store;
        const auto s = store.settings();
        QSignalSpy appearance(s.get(), &AppSettings::appearanceChanged);
        QSignalSpy any(s.get(), &AppSettings::changed);
        // Dark is already in force as the default. Assigning it still puts it in the file, which
        // turns a default into a stored choice, but no signal goes out.
        s->setAppearance(Appearance::dark);
        QCOMPARE(store.onDisk().value("appearance").toString(), QString("dark"));
        QCOMPARE(appearance.count(), 0);
        QCOMPARE(any.count(), 0);
        s->setAppearance(Appearance::night);
        QCOMPARE(appearance.count(), 1);
        QCOMPARE(any.count(), 1);

        // The language reloads its table on every assignment, and says so.
        QSignalSpy language(s.get(), &AppSettings::languageChanged);
        QSignalSpy strings(s.get(), &AppSettings::stringsChanged);
        // English is already the language, so languageChanged stays at 0 while stringsChanged goes
        // to 1. The switch to Portuguese below then raises them to 1 and 2.
        s->setLanguage(Language::en);
        QCOMPARE(language.count(), 0);
        QCOMPARE(strings.count(), 1);
        QCOMPARE(store.onDisk().value("language").toString(), QString("en"));
        s->setLanguage(Language::ptBR);
        QCOMPARE(language.count(), 1);
        QCOMPARE(strings.count(), 2);
        QCOMPARE(s->strings().language, Language::ptBR);
    }

    // The table is read on a thread while the program starts: a language chosen before its first
    // use is the one read, whichever read ends last.
    void aLanguageSetBeforeTheTableIsUsedIsTheOneRead()
    {
        // The outcome could depend on which thread is faster, so the case is repeated with a fresh
        // store. A single pass could succeed by luck.
        for (int round = 0; round < 20; ++round) {
            TestStore store;
            const auto s = store.settings();
            s->setLanguage(Language::ptBR);
            QCOMPARE(s->strings().language, Language::ptBR);
            QCOMPARE(s->strings().t("ui.cfg.header"), std::string("PT configurações"));
            // uiText puts "ui." before the key itself, so "cfg.header" finds the same entry as
            // "ui.cfg.header" above.
            QCOMPARE(s->uiText("cfg.header"), QString("PT configurações"));
        }
    }

    void resetLeavesNoneOfTheKeysAndKeepsOnboarded()
    {
        TestStore store;
        // The desktop speaks German and wants more contrast. After the reset the language must be
        // English and the contrast on, both different from what is set below.
        const auto s = store.settings({{"de-DE"}, true, false});
        s->setOnboarded(true);
        s->setLanguage(Language::ptBR);
        s->setTextScale(0.85);
        // Goes against the desktop on purpose, so that the reset has to switch the contrast back
        // on and send its signal once.
        s->setHighContrast(false);
        s->setAppearance(Appearance::cloud);
        s->setTalkMode(TalkMode::words);
        s->setSound(false);
        s->setMasterVolume(0.1);
        QSignalSpy language(s.get(), &AppSettings::languageChanged);
        QSignalSpy contrast(s.get(), &AppSettings::highContrastChanged);
        QSignalSpy audio(s.get(), &AppSettings::audioSignatureChanged);

        s->resetToDefaults();

        const QJsonObject disk = store.onDisk();
        // The list of keys a reset removes cannot include "onboarded", since that key is required
        // to be in the file just below.
        for (const auto key : AppSettings::keys)
            QVERIFY2(!disk.contains(QString::fromUtf8(key.data(), qsizetype(key.size()))), key.data());
        QCOMPARE(disk.value("onboarded").toBool(false), true);
        QCOMPARE(s->onboarded(), true);
        QCOMPARE(s->language(), Language::en);      // the desktop's language, at once
        QCOMPARE(s->highContrast(), true);          // follows the desktop again
        QCOMPARE(s->textScale(), 1.0);
        QCOMPARE(s->appearance(), Appearance::dark);
        QCOMPARE(s->talkMode(), TalkMode::words);
        QCOMPARE(s->audioSignature(), std::string("true0.80.70.8"));
        QCOMPARE(s->strings().t("ui.cfg.header"), std::string("EN settings"));
        QCOMPARE(language.count(), 1);
        QCOMPARE(contrast.count(), 1);
        // Sound and master volume both return to their defaults. Whether that is announced once or
        // once for each is left open.
        QVERIFY(audio.count() >= 1);

        // The next run still follows the desktop, and the first-run flag survives.
        const auto next = store.settings({{"pt-PT"}, false, true});
        QCOMPARE(next->language(), Language::ptBR);
        QCOMPARE(next->highContrast(), false);
        QCOMPARE(next->reduceEffects(), true);
        QCOMPARE(next->onboarded(), true);
    }

    // The sizes are 0.85, 1.0, 1.2 and 1.45. A size between them, 1.1, counts as standing at 1.0:
    // one step up gives 1.2 and one step down gives 0.85. Steps past either end stop there,
    // however large they are.
    void bumpText_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<int>("step");
        QTest::addColumn<double>("to");
        QTest::newRow("largest stays") << 1.45 << 1 << 1.45;
        QTest::newRow("smallest stays") << 0.85 << -1 << 0.85;
        QTest::newRow("off the table up") << 1.1 << 1 << 1.2;
        QTest::newRow("off the table down") << 1.1 << -1 << 0.85;
        QTest::newRow("two up") << 1.0 << 2 << 1.45;
        QTest::newRow("far down") << 1.2 << -9 << 0.85;
        QTest::newRow("far up") << 0.85 << 1000000 << 1.45;
    }

    void bumpText()
    {
        QFETCH(double, from);
        QFETCH(int, step);
        QFETCH(double, to);
        TestStore store;
        // The starting size is put in the file and not set through the object, so the write
        // checked at the end can only come from bumpText.
        store.writeRaw(QByteArray("{\"textScale\": ") + QByteArray::number(from) + "}");
        const auto s = store.settings();
        QCOMPARE(s->textScale(), from);
        s->bumpText(step);
        QCOMPARE(s->textScale(), to);
        QCOMPARE(store.onDisk().value("textScale").toDouble(), to);  // written even when unchanged
    }

    void audioSignature()
    {
        TestStore store;
        const auto s = store.settings();
        // The signature joins the sound flag and the master, music and effects volumes without
        // separators: "true", "0.8", "0.7", "0.8".
        QCOMPARE(s->audioSignature(), std::string("true0.80.70.8"));
        QSignalSpy changed(s.get(), &AppSettings::audioSignatureChanged);
        // The volume is already 0.8, so the signature stays the same and nothing is announced.
        s->setMasterVolume(0.8);
        QCOMPARE(changed.count(), 0);
        s->setSound(false);
        s->setMasterVolume(1);
        s->setMusicVolume(1);
        s->setSfxVolume(1);
        QCOMPARE(s->audioSignature(), std::string("false1.01.01.0"));
        // Four assignments, each changing one part of the signature, give four signals.
        QCOMPARE(changed.count(), 4);
        s->setMusicVolume(0);
        s->setSfxVolume(0.07);
        // Whole numbers keep one decimal and others their own digits: "false", "1.0", "0.0",
        // "0.07".
        QCOMPARE(s->audioSignature(), std::string("false1.00.00.07"));
    }
};

QTEST_MAIN(AppSettingsTest)
#include "AppSettingsTest.moc"
