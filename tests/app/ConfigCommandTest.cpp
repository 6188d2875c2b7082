/*
 * Runs the settings command as a player would type it, word by word, and compares the lines it
 * answers with and the settings it leaves behind. With no words it lists all options, with one it
 * shows a value and its choices, with two it sets the value, and the reset words restore the
 * defaults. Tests build a TestStore, take settings from it and pass both words and settings to
 * ConfigCommand::run. The expected texts begin with EN or PT because they come from fixture
 * strings, which must be loaded before any test runs.
 */
#include "settings/ConfigCommand.h"
#include "support/TestSettings.h"

#include <QStandardPaths>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

using namespace halvane;
using namespace halvane::testing;

namespace {

using Lines = std::vector<Line>;

// Flattens lines into one string for failure messages, each as the number of its style, a colon
// and its text. It plays no part in the comparison itself.
QString show(const Lines& lines)
{
    QStringList out;
    for (const auto& line : lines)
        out << QString("%1:%2").arg(int(line.style)).arg(QString::fromStdString(line.text));
    return out.join(" / ");
}

// Compares style and text of all lines, in order. A failing QVERIFY2 returns from this helper
// only, so the calling test carries on, and `what` tells which of its checks failed.
void expectLines(const Lines& actual, const Lines& expected, const char* what)
{
    QVERIFY2(actual == expected, qPrintable(QString("%1\n  got:  %2\n  want: %3")
                                                .arg(what, show(actual), show(expected))));
}

// The keys in the order the command lists them, as the refusal of an unknown name prints them. A
// new, renamed or moved option has to be changed here and in the listing test as well.
const std::string allKeys =
    "lang theme contrast palette text typeface spacing speed effects hints suggestions hintmode talk sound "
    "volume music sfx updates voiceover";

}  // namespace

class ConfigCommandTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Sends the standard paths to Qt's test locations, so a run does not touch the settings of
        // whoever runs it.
        QStandardPaths::setTestModeEnabled(true);
        useFixtureStrings();
    }

    void listingPadsEachKeyToTenCharacters()
    {
        // A key of ten characters or fewer is padded to ten; "suggestions" is shown whole.
        TestStore store;
        // A new store has no saved values, so the listing below also pins the default of each
        // option.
        const auto s = store.settings();
        // The name is padded to ten and a space follows before the equals sign, so "lang" gets
        // seven spaces and "suggestions", with eleven letters, only that one.
        const Lines expected{
            {LineStyle::sys, "EN settings"},
            {LineStyle::plain, "  ravi.lang       = en"},
            {LineStyle::plain, "  ravi.theme      = dark"},
            {LineStyle::plain, "  ravi.contrast   = off"},
            {LineStyle::plain, "  ravi.palette    = default"},
            {LineStyle::plain, "  ravi.text       = medium"},
            {LineStyle::plain, "  ravi.typeface   = game"},
            {LineStyle::plain, "  ravi.spacing    = normal"},
            {LineStyle::plain, "  ravi.speed      = cinematic"},
            {LineStyle::plain, "  ravi.effects    = on"},
            {LineStyle::plain, "  ravi.hints      = on"},
            {LineStyle::plain, "  ravi.suggestions = basic"},
            {LineStyle::plain, "  ravi.hintmode   = limited"},
            {LineStyle::plain, "  ravi.talk       = words"},
            {LineStyle::plain, "  ravi.sound      = on"},
            {LineStyle::plain, "  ravi.volume     = 80"},
            {LineStyle::plain, "  ravi.music      = 70"},
            {LineStyle::plain, "  ravi.sfx        = 80"},
            {LineStyle::plain, "  ravi.updates    = manual"},
            {LineStyle::plain, "  ravi.voiceover  = on"},
            {LineStyle::sys, "EN hint"},
        };
        expectLines(ConfigCommand::run({}, *s), expected, "listing");
    }

    // Every option under its key and every other name, with every other word for its values:
    // the echo names the key and the value read back, and the setting behind it changed.
    void everyOptionAndAlias()
    {
        // `echo` is the whole first line of the answer, and `check` reads the setting itself.
        // Together they catch a command that reports a change it did not make.
        struct Case {
            std::string name, value, echo;
            std::function<bool(const AppSettings&)> check;
        };
        // Names and values are matched without regard to case, and spaces around a value are
        // dropped. "mute" is only another name for sound, so "mute off" turns the sound off.
        // Volumes lose their percent signs wherever these stand and are read as whole numbers:
        // "%3%3" gives 33, "+050" gives 50 and "-0" gives 0.
        const std::vector<Case> cases{
            {"LANGUAGE", "EN-US", "ravi.lang = en", [](auto& s) { return s.language() == Language::en; }},
            {"lang", "pt", "ravi.lang = pt", [](auto& s) { return s.language() == Language::ptBR; }},
            {"theme", "dracula", "ravi.theme = night", [](auto& s) { return s.appearance() == Appearance::night; }},
            {"appearance", "darcula", "ravi.theme = graphite",
             [](auto& s) { return s.appearance() == Appearance::graphite; }},
            {"theme", "solarized", "ravi.theme = solar", [](auto& s) { return s.appearance() == Appearance::solar; }},
            {"theme", "GitHub", "ravi.theme = cloud", [](auto& s) { return s.appearance() == Appearance::cloud; }},
            {"theme", "light", "ravi.theme = light", [](auto& s) { return s.appearance() == Appearance::light; }},
            {"theme", " dark ", "ravi.theme = dark", [](auto& s) { return s.appearance() == Appearance::dark; }},
            {"hc", "yes", "ravi.contrast = on", [](auto& s) { return s.highContrast(); }},
            {"contrast", "0", "ravi.contrast = off", [](auto& s) { return !s.highContrast(); }},
            {"contrast", "TRUE", "ravi.contrast = on", [](auto& s) { return s.highContrast(); }},
            {"colors", "cb", "ravi.palette = colorblind",
             [](auto& s) { return s.palette() == PaletteMode::colorblind; }},
            {"palette", "standard", "ravi.palette = default",
             [](auto& s) { return s.palette() == PaletteMode::standard; }},
            {"size", "xl", "ravi.text = xlarge", [](auto& s) { return s.textScale() == 1.45; }},
            {"font", "normal", "ravi.text = medium", [](auto& s) { return s.textScale() == 1.0; }},
            {"text", "small", "ravi.text = small", [](auto& s) { return s.textScale() == 0.85; }},
            {"text", "large", "ravi.text = large", [](auto& s) { return s.textScale() == 1.2; }},
            {"fonte", "sf", "ravi.typeface = system", [](auto& s) { return s.systemFont(); }},
            {"letra", "jogo", "ravi.typeface = game", [](auto& s) { return !s.systemFont(); }},
            {"typeface", "sistema", "ravi.typeface = system", [](auto& s) { return s.systemFont(); }},
            {"typeface", "halvane", "ravi.typeface = game", [](auto& s) { return !s.systemFont(); }},
            {"lines", "wide", "ravi.spacing = wide", [](auto& s) { return s.lineSpacing() == 9; }},
            {"spacing", "relaxed", "ravi.spacing = relaxed", [](auto& s) { return s.lineSpacing() == 4; }},
            {"spacing", "normal", "ravi.spacing = normal", [](auto& s) { return s.lineSpacing() == 0; }},
            {"speed", "instant", "ravi.speed = instant", [](auto& s) { return s.textSpeed() == TextSpeed::instant; }},
            {"speed", "fast", "ravi.speed = fast", [](auto& s) { return s.textSpeed() == TextSpeed::fast; }},
            {"fx", "off", "ravi.effects = off", [](auto& s) { return s.reduceEffects(); }},
            {"motion", "on", "ravi.effects = on", [](auto& s) { return !s.reduceEffects(); }},
            {"effects", "no", "ravi.effects = off", [](auto& s) { return s.reduceEffects(); }},
            {"hint", "no", "ravi.hints = off", [](auto& s) { return !s.hints(); }},
            {"hints", "1", "ravi.hints = on", [](auto& s) { return s.hints(); }},
            {"chips", "all", "ravi.suggestions = full",
             [](auto& s) { return s.suggestionMode() == SuggestionMode::full; }},
            {"buttons", "none", "ravi.suggestions = off",
             [](auto& s) { return s.suggestionMode() == SuggestionMode::off; }},
            {"suggestions", "basic", "ravi.suggestions = basic",
             [](auto& s) { return s.suggestionMode() == SuggestionMode::basic; }},
            {"suggestions", "no", "ravi.suggestions = off",
             [](auto& s) { return s.suggestionMode() == SuggestionMode::off; }},
            {"hintlimit", "free", "ravi.hintmode = unlimited",
             [](auto& s) { return s.hintMode() == HintMode::unlimited; }},
            {"hintmode", "3", "ravi.hintmode = limited", [](auto& s) { return s.hintMode() == HintMode::limited; }},
            {"hintmode", "infinite", "ravi.hintmode = unlimited",
             [](auto& s) { return s.hintMode() == HintMode::unlimited; }},
            {"chat", "keywords", "ravi.talk = words", [](auto& s) { return s.talkMode() == TalkMode::words; }},
            {"talk", "off", "ravi.talk = words", [](auto& s) { return s.talkMode() == TalkMode::words; }},
            {"mute", "off", "ravi.sound = off", [](auto& s) { return !s.sound(); }},
            {"audio", "1", "ravi.sound = on", [](auto& s) { return s.sound(); }},
            {"Volume", "75%", "ravi.volume = 75", [](auto& s) { return s.masterVolume() == 0.75; }},
            {"master", "+050", "ravi.volume = 50", [](auto& s) { return s.masterVolume() == 0.5; }},
            {"ambient", "0", "ravi.music = 0", [](auto& s) { return s.musicVolume() == 0; }},
            {"music", "100%", "ravi.music = 100", [](auto& s) { return s.musicVolume() == 1; }},
            {"effects-volume", "%3%3", "ravi.sfx = 33", [](auto& s) { return s.sfxVolume() == 0.33; }},
            {"sfx", "-0", "ravi.sfx = 0", [](auto& s) { return s.sfxVolume() == 0; }},
            {"vo", "off", "ravi.voiceover = off", [](auto& s) { return !s.announce(); }},
            {"announce", "on", "ravi.voiceover = on", [](auto& s) { return s.announce(); }},
        };
        // All cases share one store, so each starts from what the last one left. That is why
        // "contrast 0" follows "hc yes": it has something to turn off. The language stays
        // Portuguese from the second case on, and the echoes must still match.
        TestStore store;
        const auto s = store.settings();
        for (const auto& c : cases) {
            // The third word shows that anything after the value is passed over.
            const Lines lines = ConfigCommand::run({c.name, c.value, "ignored"}, *s);
            const QString what = QString::fromStdString(c.name + " " + c.value);
            // Only the first line is compared, since some options, such as the language, add a
            // note after the echo.
            QVERIFY2(!lines.empty() && lines[0] == (Line{LineStyle::ok, c.echo}),
                     qPrintable(what + ": " + show(lines)));
            QVERIFY2(c.check(*s), qPrintable(what));
        }
        // The key list of the aliases above covers every option; the alias "ai" of talk too.
        QCOMPARE(ConfigCommand::option("ai")->key, std::string("talk"));
        // Looking up a name trims tabs as well as spaces and ignores case.
        QCOMPARE(ConfigCommand::option(" HC\t")->key, std::string("contrast"));
        // Fails as soon as an option is added or removed, a reminder to bring the case table and
        // the key lists up to date.
        QCOMPARE(ConfigCommand::options().size(), std::size_t(19));
    }

    void refusedValuesChangeNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        const QString volumes = "(0…100)";
        // Outside the range, with a fraction, not a number, a percent sign with no digits, an
        // exponent although 1e2 would be 100, too many digits for an integer, and a space between
        // digits. The message must repeat each one as typed.
        for (const char* bad : {"101", "-1", "7.5", "abc", "%", "1e2", "99999999999999999999", "5 0"})
            QTest::newRow(bad) << "master" << bad << QString("EN bad volume %1 %2").arg(bad, volumes);
        // The refused value keeps its capital letter in the message, although matching ignores
        // case.
        QTest::newRow("theme") << "Theme" << "Blue"
                               << "EN bad theme Blue (dark | night | graphite | light | solar | cloud)";
        QTest::newRow("switch") << "sound" << "maybe" << "EN bad sound maybe (on | off)";
        // The echoes print "ravi." before a key, but that prefix is not stripped from a value, so
        // "ravi.auto" is refused where "auto" would be accepted.
        QTest::newRow("no prefix removal") << "updates" << "ravi.auto" << "EN bad updates ravi.auto (auto | manual)";
    }

    void refusedValuesChangeNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // Each data row gets its own store, so the volume of 0.8 and the dark theme checked below
        // are the untouched defaults.
        TestStore store;
        const auto s = store.settings();
        const Lines lines = ConfigCommand::run({name.toStdString(), value.toStdString()}, *s);
        expectLines(lines, {{LineStyle::err, message.toStdString()}}, "refused");
        QCOMPARE(s->masterVolume(), 0.8);
        QCOMPARE(s->appearance(), Appearance::dark);
        // Comparing values alone would miss a save that wrote the defaults back. The missing file
        // shows that no save took place.
        QVERIFY(!QFile::exists(store.file()));  // nothing was written
    }

    void unknownOptionNamesTheKeys()
    {
        TestStore store;
        const auto s = store.settings();
        // The prefix shown in listings and echoes is not accepted as part of a name either. The
        // message repeats the name as typed and then gives all the keys.
        expectLines(ConfigCommand::run({"ravi.lang", "en"}, *s),
                    {{LineStyle::err, "EN unknown ravi.lang: " + allKeys}}, "prefixed name");
        // An unknown name gets the same answer without a value, so the name is checked before the
        // number of words matters.
        expectLines(ConfigCommand::run({"Nope"}, *s), {{LineStyle::err, "EN unknown Nope: " + allKeys}},
                    "unknown alone");
    }

    void oneWordShowsTheValueAndTheChoices()
    {
        TestStore store;
        // Neither value is one the command can set: the text scales are 0.85, 1, 1.2 and 1.45, the
        // spacings 0, 4 and 9. They are written before the settings are made, so that they are
        // there to be loaded.
        store.writeRaw(R"({"textScale": 1.1, "lineSpacing": 5})");
        const auto s = store.settings();
        expectLines(ConfigCommand::run({"text"}, *s),
                    {{LineStyle::plain, "  ravi.text       = medium"},
                     {LineStyle::sys, "EN values small | medium | large | xlarge"}},
                    "text off the table");
        // A spacing of 5 is nearest to relaxed, which is 4, yet it shows as normal. A value off
        // the table falls back to the default word and not to the closest one.
        expectLines(ConfigCommand::run({"lines"}, *s),
                    {{LineStyle::plain, "  ravi.spacing    = normal"},
                     {LineStyle::sys, "EN values normal | relaxed | wide"}},
                    "spacing off the table");
        // A volume has no words to choose from, so its range stands in their place.
        expectLines(ConfigCommand::run({"VOLUME"}, *s),
                    {{LineStyle::plain, "  ravi.volume     = 80"}, {LineStyle::sys, "EN values 0…100"}}, "volume");
    }

    void volumesShowAsWholePercentWithinRange()
    {
        TestStore store;
        const auto s = store.settings();
        // The option's getter is called directly, because the command refuses most of these values
        // and could not put them in place.
        const ConfigOption& volume = *ConfigCommand::option("volume");
        // Halves round up: 0.125 is 12.5 and shows as 13. In floating point 0.29 × 100 falls just
        // under 29, so cutting off the fraction would show 28. Values outside the range show its
        // nearest end, infinity shows 100, and NaN, which compares false with every bound, must
        // come out as 0.
        const std::vector<std::pair<double, std::string>> cases{
            {0.125, "13"}, {0.075, "8"},  {0.29, "29"},
            {5.0, "100"},  {-0.5, "0"},   {std::numeric_limits<double>::quiet_NaN(), "0"},
            {std::numeric_limits<double>::infinity(), "100"}};
        for (const auto& [value, shown] : cases) {
            s->setMasterVolume(value);
            QCOMPARE(volume.get(*s), shown);
        }
    }

    void notes()
    {
        TestStore store;
        const auto s = store.settings();  // English from the desktop

        // Setting the language already in use is confirmed but brings no note.
        expectLines(ConfigCommand::run({"lang", "EN"}, *s), {{LineStyle::ok, "ravi.lang = en"}}, "same language");
        // The note is looked up after the switch, so it appears in the language just chosen. The
        // echo reads the same in both.
        expectLines(ConfigCommand::run({"lang", "PT-BR"}, *s),
                    {{LineStyle::ok, "ravi.lang = pt"}, {LineStyle::sys, "PT nota de idioma"}},
                    "note in the new language");
        QCOMPARE(s->language(), Language::ptBR);
        expectLines(ConfigCommand::run({"language", "en-us"}, *s),
                    {{LineStyle::ok, "ravi.lang = en"}, {LineStyle::sys, "EN language note"}}, "back to English");

        // Asking for a mode that cannot run here is not an error. The choice is kept, as the check
        // below shows, and a second line gives the reason it has no effect yet.
        expectLines(ConfigCommand::run({"talk", "on"}, *s),
                    {{LineStyle::ok, "ravi.talk = ai"}, {LineStyle::sys, "EN talk unavailable: EN no model"}},
                    "no model on this desktop");
        QCOMPARE(s->talkMode(), TalkMode::ai);
        expectLines(ConfigCommand::run({"talk", "words"}, *s), {{LineStyle::ok, "ravi.talk = words"}}, "words");

        // All three words are accepted, but each leaves updates on manual and says so. The echo
        // shows the value read back, not the word typed.
        for (const char* value : {"auto", "daily", "manual"})
            expectLines(ConfigCommand::run({"updates", value}, *s),
                        {{LineStyle::ok, "ravi.updates = manual"}, {LineStyle::sys, "EN updates off"}}, value);
    }

    // Both reset words clear everything in one go. The second variant shows that words after them
    // are ignored: "default theme x" does not limit the reset to the theme.
    void resetWordsResetEverythingButOnboarded()
    {
        for (const Lines::size_type variant : {0u, 1u}) {
            TestStore store;
            const auto s = store.settings();
            // Each setting is moved off its default first, or the checks after the reset would
            // pass even if nothing had been reset.
            s->setOnboarded(true);
            s->setAppearance(Appearance::solar);
            s->setMasterVolume(0.3);
            s->setLanguage(Language::ptBR);
            const std::vector<std::string> words =
                variant == 0 ? std::vector<std::string>{"RESET"} : std::vector<std::string>{"default", "theme", "x"};
            // The language was Portuguese when the command came in, yet the answer is English, so
            // its text is looked up after the reset.
            expectLines(ConfigCommand::run(words, *s), {{LineStyle::ok, "EN reset"}}, "reset");
            QCOMPARE(s->appearance(), Appearance::dark);
            QCOMPARE(s->masterVolume(), 0.8);
            QCOMPARE(s->language(), Language::en);
            // Onboarded is the one value that must survive, so a reset does not count as a first
            // launch.
            QCOMPARE(s->onboarded(), true);
        }
    }

    void completions()
    {
        // The expected list is built from the options themselves, so this test follows when one is
        // added. "reset" is no option and is put at the end by hand.
        std::vector<std::string> keys;
        for (const auto& option : ConfigCommand::options()) keys.push_back(option.key);
        keys.push_back("reset");
        // The last word is the one being typed and may be empty, so two words ask for a name and
        // three for a value.
        QCOMPARE(ConfigCommand::completions({"set", ""}), keys);
        QCOMPARE(ConfigCommand::completions({"SET", "vo"}), keys);  // the caller filters by prefix
        QCOMPARE(ConfigCommand::completions({"set", "appearance", ""}),
                 (std::vector<std::string>{"dark", "night", "graphite", "light", "solar", "cloud"}));
        // Other names for an option offer the same values as its key, and here too the typed
        // letter filters nothing.
        QCOMPARE(ConfigCommand::completions({"set", "mute", "o"}), (std::vector<std::string>{"on", "off"}));
        // Nothing is offered for a number, for an unknown name, while the command itself is the
        // last word, or once a value has been given.
        QVERIFY(ConfigCommand::completions({"set", "volume", ""}).empty());
        QVERIFY(ConfigCommand::completions({"set", "nope", ""}).empty());
        QVERIFY(ConfigCommand::completions({"set"}).empty());
        QVERIFY(ConfigCommand::completions({"set", "theme", "dark", ""}).empty());
    }
};

// Gives the program its main function, which creates the application object and runs each private
// slot as a test, initTestCase before the others.
QTEST_MAIN(ConfigCommandTest)
#include "ConfigCommandTest.moc"
