/*
 * Reads story beats from JSON and turns what a beat shows or plays into a list of events. The code
 * fixes the order of that list, whatever the order of keys in the data: pause, effects and
 * progress, then text lines, the feed entry and last the blackout. Conditions, marks, knowledge
 * and questions are decoded but produce no events, so whoever plays a beat has to handle them
 * separately.
 */
#include "story/Beat.h"

#include "text/Text.h"

namespace halvane {

namespace {

// The VORAVEVI prefix; a direct message takes its prefix from the string table.
constexpr const char* sentinelPrefix = "[VORAVEVI] ";

// Each piece that text::lines returns becomes its own event and carries the prefix again, so two
// pieces give two prefixed events.
void appendLines(std::vector<Event>& events, const std::optional<std::string>& value, LineStyle style,
                 const std::string& prefix)
{
    if (!value) return;
    for (const auto& piece : text::lines(*value)) events.push_back(Event::line(style, prefix + piece));
}

}  // namespace

std::vector<Event> Beat::events(const Strings& strings) const
{
    std::vector<Event> out;
    if (pause) out.push_back(Event::pause(*pause));
    if (glitch) out.push_back(Event::glitch(*glitch));
    // The name is still raw text from the data; one that matches no Haptic plays as light instead
    // of failing.
    if (haptic) out.push_back(Event::haptic(fromRaw<Haptic>(*haptic).value_or(Haptic::light)));
    if (progress) out.push_back(Event::progress(progress->label, progress->seconds));
    appendLines(out, sys, LineStyle::sys, "");
    appendLines(out, ok, LineStyle::ok, "");
    appendLines(out, err, LineStyle::err, "");
    appendLines(out, hl, LineStyle::hl, "");
    appendLines(out, big, LineStyle::big, "");
    appendLines(out, huge, LineStyle::huge, "");
    appendLines(out, ravi, LineStyle::ravi, raviPrefix);
    appendLines(out, sentinel, LineStyle::sentinel, sentinelPrefix);
    // The arguments are built before appendLines can see that dm is unset, so this test spares
    // other beats the lookup in the string table.
    if (dm) appendLines(out, dm, LineStyle::dm, strings.t("prefix.dm") + " ");
    if (feed)
        out.push_back(Event::feed(feed->who, feed->text, feed->style.value_or(FeedStyle::normal), feed->delay.value_or(0)));
    if (blackout) out.push_back(Event::blackout(*blackout));
    return out;
}

void decode(const json::Value& v, ProgressBeat& out)
{
    out.label = v.req<std::string>("label");
    out.seconds = v.req<double>("seconds");
}

void decode(const json::Value& v, FeedBeat& out)
{
    out.who = v.req<std::string>("who");
    out.text = v.req<std::string>("text");
    // The assignment below is skipped for a missing or null style, so without this reset an object
    // decoded into twice would keep its old style.
    out.style.reset();
    if (auto style = v.member("style"); style && !style->isNull())
        out.style = json::decodeEnum<FeedStyle>(*style, {{"normal", FeedStyle::normal},
                                                         {"venn", FeedStyle::venn},
                                                         {"dm", FeedStyle::dm},
                                                         {"sentinel", FeedStyle::sentinel}});
    out.delay = v.opt<double>("delay");
}

void decode(const json::Value& v, AskChoice& out)
{
    out.id = v.req<std::string>("id");
    // A choice holds beats and a beat may hold an ask of its own, so these decoders recurse as
    // deep as the data nests.
    out.beats = v.req<std::vector<Beat>>("beats");
}

void decode(const json::Value& v, AskData& out)
{
    out.id = v.req<std::string>("id");
    out.choices = v.req<std::vector<AskChoice>>("choices");
}

void decode(const json::Value& v, Beat& out)
{
    // Every field below is optional, so an empty object is a valid beat that yields no events, but
    // the value still has to be an object.
    v.requireObject();
    out.pause = v.opt<double>("pause");
    out.glitch = v.opt<double>("glitch");
    out.progress = v.opt<ProgressBeat>("progress");
    out.sys = v.opt<std::string>("sys");
    out.ok = v.opt<std::string>("ok");
    out.err = v.opt<std::string>("err");
    out.hl = v.opt<std::string>("hl");
    out.big = v.opt<std::string>("big");
    out.huge = v.opt<std::string>("huge");
    out.ravi = v.opt<std::string>("ravi");
    out.sentinel = v.opt<std::string>("sentinel");
    out.dm = v.opt<std::string>("dm");
    out.feed = v.opt<FeedBeat>("feed");
    out.objective = v.opt<std::string>("objective");
    out.haptic = v.opt<std::string>("haptic");
    out.ifMarks = v.opt<std::map<std::string, std::string>>("ifMarks");
    out.setMarks = v.opt<std::map<std::string, std::string>>("setMarks");
    out.checkpoint = v.opt<std::string>("checkpoint");
    out.ifKnows = v.opt<std::vector<std::string>>("ifKnows");
    out.ifLacks = v.opt<std::vector<std::string>>("ifLacks");
    out.ask = v.opt<AskData>("ask");
    out.sentinelAwake = v.opt<bool>("sentinelAwake");
    out.hintBonus = v.opt<std::int64_t>("hintBonus");
    out.reveal = v.opt<std::vector<std::string>>("reveal");
    out.learn = v.opt<std::vector<std::string>>("learn");
    out.huntShift = v.opt<std::int64_t>("huntShift");
    out.blackout = v.opt<double>("blackout");
}

}  // namespace halvane
