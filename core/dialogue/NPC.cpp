// Character line requests: which engine events a character speaks, what a writer is told about
// the line, and the tokens it must keep. The only writer here is the story's own.

#include "dialogue/NPC.h"
#include "engine/Game.h"
#include "text/Text.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace halvane {

namespace {

using Text = std::u32string;

utf8proc_category_t category(char32_t c)
{
    return utf8proc_category(static_cast<utf8proc_int32_t>(c));
}

// Relies on utf8proc numbering the letter categories in one run, from LU to LO. Combining marks
// lie outside it, so a detached accent ends a run of letters in `Scanner::name`.
bool isLetter(char32_t c)
{
    const auto cat = category(c);
    return cat >= UTF8PROC_CATEGORY_LU && cat <= UTF8PROC_CATEGORY_LO;
}

// Decimal digits of any script count, not only 0 to 9.
bool isDigit(char32_t c)
{
    return category(c) == UTF8PROC_CATEGORY_ND;
}

bool isUpper(char32_t c)
{
    return category(c) == UTF8PROC_CATEGORY_LU;
}

bool isPunctuation(char32_t c)
{
    const auto cat = category(c);
    return cat >= UTF8PROC_CATEGORY_PC && cat <= UTF8PROC_CATEGORY_PO;
}

// A word character for the word-boundary test: letters, marks, decimal digits, letter numbers,
// connector punctuation and the zero-width joiners.
bool isWordCharacter(char32_t c)
{
    const auto cat = category(c);
    return (cat >= UTF8PROC_CATEGORY_LU && cat <= UTF8PROC_CATEGORY_ME) || cat == UTF8PROC_CATEGORY_ND ||
           cat == UTF8PROC_CATEGORY_NL || cat == UTF8PROC_CATEGORY_PC || c == 0x200C || c == 0x200D;
}

// The tab, the line breaks and the other codes tested first are control characters in Unicode,
// outside the separator categories, so they must be named one by one.
bool isSpace(char32_t c)
{
    if (c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85) return true;
    const auto cat = category(c);
    return cat == UTF8PROC_CATEGORY_ZS || cat == UTF8PROC_CATEGORY_ZL || cat == UTF8PROC_CATEGORY_ZP;
}

// Half-open, and counted in code points of the decoded text, not in bytes of the UTF-8 string.
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The patterns of facts in a line. Each finds its next match at or after a position, as a
// regular expression scanning left to right would.
class Scanner {
public:
    // Keeps a reference, so the text must outlive the scanner.
    explicit Scanner(const Text& s) : s(s) {}

    using Find = std::optional<Span> (Scanner::*)(std::size_t) const;

    // A span in backticks, backticks included.
    std::optional<Span> codeSpan(std::size_t from) const
    {
        for (std::size_t i = from; i < s.size(); ++i) {
            if (s[i] != U'`') continue;
            std::size_t j = i + 1;
            while (j < s.size() && s[j] != U'`') ++j;
            // No backtick follows this one, so no later start can close either and the search
            // ends.
            if (j == s.size()) return std::nullopt;
            // In "``a`" the pair at 0 and 1 is empty, so the scan moves on to 1 and returns the
            // span from 1 to 4.
            if (j > i + 1) return Span{i, j + 1};
            // Two backticks in a row: the second may open a span.
        }
        return std::nullopt;
    }

    // Four groups of one to three digits joined by dots, between word boundaries.
    std::optional<Span> address(std::size_t from) const
    {
        for (std::size_t i = from; i < s.size(); ++i)
            if (boundary(i))
                if (const auto end = dottedGroups(i, 0)) return Span{i, *end};
        return std::nullopt;
    }

    // One or two digits, ":" or "h", two digits, between word boundaries (21:40, 9h05).
    std::optional<Span> time(std::size_t from) const
    {
        for (std::size_t i = from; i < s.size(); ++i) {
            if (!boundary(i)) continue;
            // Two digits are tried before one. "21:40" matches with the mark at 2 and ends at 5;
            // "9h05" fails with two, then matches with the mark at 1. "21:405" is refused, as no
            // boundary follows the second minute digit.
            for (std::size_t hours = 2; hours >= 1; --hours) {
                const std::size_t mark = i + hours;
                if (!digits(i, hours) || mark >= s.size() || (s[mark] != U':' && s[mark] != U'h')) continue;
                if (digits(mark + 1, 2) && boundary(mark + 3)) return Span{i, mark + 3};
            }
        }
        return std::nullopt;
    }

    // Digits from a word boundary, with an optional unit "min", "h" or "%" after an optional space.
    std::optional<Span> number(std::size_t from) const
    {
        for (std::size_t i = from; i < s.size(); ++i) {
            if (!boundary(i) || !isDigit(s[i])) continue;
            std::size_t end = i;
            while (end < s.size() && isDigit(s[end])) ++end;
            // The unit after a space is tried first, then one touching the digits, then the digits
            // alone. For "12 min" the digits end at 2, the unit is found at 3 and the span ends at
            // 6.
            if (end < s.size() && isSpace(s[end]))
                if (const auto unit = unitAt(end + 1)) return Span{i, *unit};
            if (const auto unit = unitAt(end)) return Span{i, *unit};
            return Span{i, end};
        }
        return std::nullopt;
    }

    // A dotted, dashed or slashed name: letters and digits joined by ".", "_", "-", "*" or "/".
    std::optional<Span> name(std::size_t from) const
    {
        const auto head = [](char32_t c) { return isLetter(c) || isDigit(c); };
        const auto part = [](char32_t c) { return isLetter(c) || isDigit(c) || c == U'*'; };
        const auto joint = [](char32_t c) { return c == U'.' || c == U'_' || c == U'-' || c == U'*' || c == U'/'; };
        std::size_t i = from;
        while (i < s.size()) {
            if (!head(s[i])) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < s.size() && head(s[end])) ++end;
            bool joined = false;
            // A joint counts only with a name character after it, which leaves a sentence's
            // closing dot outside: "srv-01.log." ends after "log".
            while (end + 1 < s.size() && joint(s[end]) && part(s[end + 1])) {
                end += 1;
                while (end < s.size() && part(s[end])) ++end;
                joined = true;
            }
            if (joined) return Span{i, end};
            // No later start inside the same run can do better.
            i = end;
        }
        return std::nullopt;
    }

    // Three or more capitals making a whole word.
    std::optional<Span> capitals(std::size_t from) const
    {
        std::size_t i = from;
        while (i < s.size()) {
            if (!isUpper(s[i]) || !boundary(i)) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < s.size() && isUpper(s[end])) ++end;
            if (end - i >= 3 && boundary(end)) return Span{i, end};
            // Later capitals in this run have a word character before them, so none of them could
            // start a match.
            i = end;
        }
        return std::nullopt;
    }

private:
    const Text& s;

    bool word(std::size_t i) const { return i < s.size() && isWordCharacter(s[i]); }
    // True where exactly one side is a word character. Both ends of the text count as non-word,
    // and positions at or past the end may be asked for, which the callers do after their last
    // character.
    bool boundary(std::size_t i) const { return (i > 0 && word(i - 1)) != word(i); }

    bool digits(std::size_t i, std::size_t count) const
    {
        // Checks the length first, so callers may pass a position past the end.
        if (i + count > s.size()) return false;
        for (std::size_t k = i; k < i + count; ++k)
            if (!isDigit(s[k])) return false;
        return true;
    }

    // Group `group` (0 to 3) of an address starting at i: greedy, trying shorter groups on failure.
    std::optional<std::size_t> dottedGroups(std::size_t i, int group) const
    {
        for (std::size_t length = 3; length >= 1; --length) {
            if (!digits(i, length)) continue;
            const std::size_t end = i + length;
            if (group == 3) {
                if (boundary(end)) return end;
            } else if (end < s.size() && s[end] == U'.') {
                if (const auto rest = dottedGroups(end + 1, group + 1)) return rest;
            }
        }
        return std::nullopt;
    }

    std::optional<std::size_t> unitAt(std::size_t i) const
    {
        // `compare` throws when `i` is past the size. Callers step over a space only when there is
        // one, so `i` is at most the size, where nothing matches.
        if (s.compare(i, 3, U"min") == 0) return i + 3;
        if (i < s.size() && (s[i] == U'h' || s[i] == U'%')) return i + 1;
        return std::nullopt;
    }
};

// Trims punctuation from both ends, but for backticks and asterisks.
Text trimPunctuation(const Text& token)
{
    const auto trimmed = [](char32_t c) { return isPunctuation(c) && c != U'`' && c != U'*'; };
    std::size_t begin = 0, end = token.size();
    while (begin < end && trimmed(token[begin])) ++begin;
    while (end > begin && trimmed(token[end - 1])) --end;
    return token.substr(begin, end - begin);
}

// "HH:MM" of a clock in minutes, the hours held within the day.
std::string clockTime(std::int64_t clock)
{
    char buffer[48];
    // Only the hours are capped; the minutes come from the clock as given, so 605 gives "10:05"
    // and 1450 gives "23:10".
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", static_cast<long long>(std::min<std::int64_t>(clock, 1439) / 60),
                  static_cast<long long>(clock % 60));
    return buffer;
}

// Counts the steps from blank to non-blank, so a dash standing alone is a word too: "- ok" counts
// two.
std::size_t wordCount(const std::string& body)
{
    std::size_t count = 0;
    bool inWord = false;
    for (const char32_t c : text::toCodePoints(body)) {
        const bool blank = isSpace(c);
        if (!blank && !inWord) ++count;
        inWord = !blank;
    }
    return count;
}

}  // namespace

// Replies with no text before `write` returns, so the caller must be ready for the answer when it
// makes the call.
void ScriptedWriter::write(const NPCRequest&, Reply reply)
{
    reply(std::nullopt);
}

// Runs each pattern over the whole text, then adds the people named in it. Tokens come out in
// order of pattern, not of place in the line, and none is repeated.
std::vector<std::string> NPCText::keep(const std::string& text, const std::vector<std::string>& people)
{
    const Text s = text::toCodePoints(text);
    const Scanner scanner(s);
    static constexpr Scanner::Find patterns[] = {&Scanner::codeSpan, &Scanner::address, &Scanner::time,
                                                 &Scanner::number,   &Scanner::name,    &Scanner::capitals};

    std::vector<std::string> tokens;
    // Keeps the longest form of overlapping facts. After "21:40" is kept, the number pattern's
    // "21" is dropped as part of it; the other way round, "01" from "srv-01" is kept first, then
    // erased when the name pattern brings the whole.
    const auto add = [&](const std::string& token) {
        if (std::any_of(tokens.begin(), tokens.end(), [&](const std::string& kept) { return text::contains(kept, token); }))
            return;
        std::erase_if(tokens, [&](const std::string& kept) { return text::contains(token, kept); });
        tokens.push_back(token);
    };

    for (const auto find : patterns) {
        std::size_t from = 0;
        while (const auto span = (scanner.*find)(from)) {
            const Text token = trimPunctuation(s.substr(span->begin, span->end - span->begin));
            if (!token.empty()) add(text::fromCodePoints(token));
            // Moves on by at least one code point, so the loop ends even if a pattern were to
            // return an empty span.
            from = std::max(span->end, span->begin + 1);
        }
    }
    for (const auto& handle : people) {
        if (handle.empty() || !text::contains(text, handle)) continue;
        // A handle already inside a kept token, such as a code span, is not listed again.
        if (std::none_of(tokens.begin(), tokens.end(), [&](const std::string& kept) { return text::contains(kept, handle); }))
            tokens.push_back(handle);
    }
    return tokens;
}

// Only the body is searched for tokens, counted and put in the prompt; the prefix travels apart in
// the request.
NPCRequest Game::npcRequest(const std::string& speaker, const std::string& prefix, const std::string& body) const
{
    NPCRequest request;
    request.speaker = speaker;
    request.prefix = prefix;
    request.canonical = body;

    std::vector<std::string> handles;
    for (const auto& person : story.people) handles.push_back(person.handle);
    request.keep = NPCText::keep(body, handles);

    // The speaker's id completes the key, so anyone who can speak needs a voice string under that
    // id.
    request.instructions = L("npc.instructions") + "\n\n" + L("npc.voice." + speaker);

    std::vector<std::string> situation{
        L("npc.situation.chapter", {std::to_string(chapterNumber()), chapterTitle()}),
        L("npc.situation.clock", {L("clock", {clockTime(clock)})}),
    };
    if (speaker == "sentinel") situation.push_back(L(sentinelAwake ? "npc.situation.awake" : "npc.situation.asleep"));
    // With nothing to keep, the prompt gets the word for none instead of a blank.
    const std::string keepText = request.keep.empty() ? L("none") : text::join(request.keep, ", ");
    request.prompt = L("npc.prompt", {text::join(situation, "\n"), body, keepText});

    // Bodies of up to three words are marked fixed: "wait for me" is, "wait for me here" is not.
    request.fixed = wordCount(body) < 4;
    request.language = strings.language;
    return request;
}

// Splits "guard: on my way" into the prefix "guard: " and the body "on my way", with `extraPrefix`
// put in front of the former. The colon and space are part of the comparison, so the handle
// "guard" does not claim a line opening with "guard2: ". Without a known handle there is no
// request.
std::optional<NPCRequest> Game::byHandle(const std::string& text, const std::string& extraPrefix) const
{
    for (const auto& person : story.people) {
        const std::string start = person.handle + ": ";
        if (text::startsWith(text, start))
            return npcRequest(person.id, extraPrefix + start, text.substr(start.size()));
    }
    return std::nullopt;
}

// Finds who speaks and cuts the line into prefix and body for the overload above. An event that is
// neither a feed entry nor a line in one of three styles gives nothing, as does one whose speaker
// is not recognised.
std::optional<NPCRequest> Game::npcRequest(const Event& event) const
{
    if (const auto* feed = event.as<Event::Feed>()) {
        std::string who = feed->who;
        // The name may carry a closing colon, which would defeat the exact comparison with the
        // handles below.
        if (text::endsWith(who, ":")) who.pop_back();
        for (const auto& person : story.people)
            if (person.handle == who) return npcRequest(person.id, "", feed->text);
        return std::nullopt;
    }

    const auto* line = event.as<Line>();
    if (!line) return std::nullopt;
    switch (line->style) {
    case LineStyle::sentinel: {
        static const std::string voice = "[VORAVEVI] ";
        if (!text::startsWith(line->text, voice)) return std::nullopt;
        return npcRequest("sentinel", voice, line->text.substr(voice.size()));
    }
    case LineStyle::dm: {
        // The prefix comes from the language's strings, so a direct message is recognised only if
        // its text opens with that same wording. It is cut off before the handle is sought, then
        // passed along so the request's prefix holds both.
        const std::string prefix = L("prefix.dm") + " ";
        if (!text::startsWith(line->text, prefix)) return std::nullopt;
        return byHandle(line->text.substr(prefix.size()), prefix);
    }
    case LineStyle::hl:
        return byHandle(line->text, "");
    default:
        return std::nullopt;
    }
}

}  // namespace halvane
