// The eight verbs of the owner's computer: windows, look, open, focus, click, type, close and
// watch. Each first checks that the player sits at the screen and sees well enough for it;
// a refusal is one line and costs nothing.

#include "engine/Game.h"

#include "text/Text.h"

#include <algorithm>
#include <iterator>

namespace halvane {

namespace {

// The false in the outcome sets a refusal apart from a verb that was carried out, which returns
// true even when its result is a wrong answer.
Game::Outcome refusal(LineStyle style, std::string text)
{
    return {{Event::line(style, std::move(text))}, false};
}

// The words after the first, joined by one blank.
std::string tail(const std::vector<std::string>& args)
{
    // Also keeps begin() + 1 from running past the end of an empty vector. With {"mail", "save",
    // "draft"} the result is "save draft".
    if (args.size() < 2) return {};
    return text::join(std::vector<std::string>(args.begin() + 1, args.end()), " ");
}

}  // namespace

// Each verb is a block that returns on its own, so control reaches the last line only for a word
// none of them handles. Within a block the checks come first and the changes to the desktop after
// them, so a refused verb leaves the window stack as it was.
Game::Outcome Game::handleDesktop(const std::string& verb, const std::string& rest)
{
    const auto* data = desktop();
    // Must stay ahead of the sight check below, which already reads through desk.
    if (!data || !atDesktop() || !desk) return refusal(LineStyle::err, L("desk.noScreen"));

    // A verb with no entry in deskLevel needs no sight at all. At vision 0 the refusal is the
    // blind one; above 0 but under the verb's level it says that it cannot be done yet.
    const auto level = deskLevel.find(verb);
    if (level != deskLevel.end() && desk->vision < level->second)
        return refusal(LineStyle::ravi, "› " + L(desk->vision == 0 ? "desk.blind" : "desk.cantYet"));

    // Only click and type use the split words: the first names the window, the others the element
    // or the text. The verbs that take just a window pass the whole of rest to findApp.
    const auto args = text::words(rest);
    const auto noWindow = [&] { return refusal(LineStyle::err, L("desk.noWindow", {orNone(rest)})); };
    const auto ravi = [](const std::string& id) { return Event::desktop(DesktopChange::focused("ravi", id)); };

    if (verb == "windows") {
        const auto count = static_cast<std::int64_t>(desk->open.size());
        std::vector<Event> events{
            Event::line(LineStyle::sys, strings.tn("desk.windows", count, {std::to_string(count)}))};
        std::int64_t number = 0;
        // The stack keeps the front window at the back of desk->open, so it is walked in reverse
        // and the front one gets number 1.
        for (auto id = desk->open.rbegin(); id != desk->open.rend(); ++id) {
            // Advanced before the lookup, so the number stays the place in the stack even if an id
            // has no app: with a, b, c open and b unresolved, c is [1] and a is [3].
            ++number;
            const auto* window = app(*id);
            if (!window) continue;
            // Below level 2 the title must not leak, so only the process name is shown, the same
            // limit desktopView keeps.
            const auto label = desk->vision < 2 ? window->process : window->name + " — " + window->title;
            std::vector<std::string> tags;
            if (number == 1) {
                tags.push_back(L("desk.tag.front"));
                // A present owner is always placed at the front window, as in desktopView.
                if (desk->ownerHere) tags.push_back(L("desk.tag.owner", {ownerName()}));
            }
            auto line = "  [" + std::to_string(number) + "] " + label;
            if (!tags.empty()) line += "  · " + text::join(tags, " · ");
            events.push_back(Event::line(LineStyle::plain, std::move(line)));
        }
        if (!desk->ownerHere) events.push_back(Event::line(LineStyle::sys, L("desk.ownerAway", {ownerName()})));
        return {std::move(events), true};
    }

    // Looking neither reorders the stack nor calls touch; the window stays where it was.
    if (verb == "look") {
        const auto* window = findApp(rest, true);
        if (!window) return noWindow();
        std::vector<Event> events{Event::line(LineStyle::hl, window->name + " — " + window->title)};
        for (const auto& element : window->elements) {
            auto line = "  [" + L("desk.kind." + std::string(rawValue(element.kind))) + "] " + element.id;
            if (element.text) line += ": " + *element.text;
            events.push_back(Event::line(LineStyle::file, std::move(line)));
        }
        return {std::move(events), true};
    }

    if (verb == "open") {
        // Searched with false, unlike the other window verbs, because the window to open need not
        // be open yet.
        const auto* target = findApp(rest, false);
        if (!target) {
            std::vector<std::string> names;
            for (const auto& a : data->apps) names.push_back(a.name);
            return refusal(LineStyle::err, L("desk.noApp", {orNone(rest), text::join(names, ", ")}));
        }
        // Taken before bringFront changes the stack, since the answer depends on it: a window that
        // was already there is reported as focused, any other as opened.
        const bool wasOpen = std::find(desk->open.begin(), desk->open.end(), target->id) != desk->open.end();
        bringFront(target->id);
        touch(*target, 0);
        if (wasOpen)
            return {{ravi(target->id), Event::line(LineStyle::ok, L("desk.focused", {target->name}))}, true};
        return {{Event::desktop(DesktopChange::opened(target->id)), Event::line(LineStyle::ok, L("desk.opened", {target->name}))},
                true};
    }

    if (verb == "focus") {
        const auto* window = findApp(rest, true);
        if (!window) return noWindow();
        bringFront(window->id);
        touch(*window, 0);
        return {{ravi(window->id), Event::line(LineStyle::ok, L("desk.focused", {window->name}))}, true};
    }

    if (verb == "close") {
        const auto* window = findApp(rest, true);
        if (!window) return noWindow();
        // Touched while the window is still in the stack; closing does not bring it to the front
        // first.
        touch(*window, 0);
        auto& open = desk->open;
        // Whichever window lay behind a closed front one is now last in the list and so becomes
        // the front. The stack holds ids, so window stays usable for the events below.
        open.erase(std::remove(open.begin(), open.end(), window->id), open.end());
        return {{Event::desktop(DesktopChange::closed(window->id)), Event::line(LineStyle::ok, L("desk.closed", {window->name}))},
                true};
    }

    if (verb == "click") {
        const auto* window = args.empty() ? nullptr : findApp(args[0], true);
        if (!window) return refusal(LineStyle::err, L("desk.usage.click"));
        const auto name = tail(args);
        const auto* element = findElement(*window, name);
        // Fields and plain texts are found but cannot be clicked, so they get the same refusal as
        // a missing element, with the window's buttons and lists named as the choices.
        if (!element || element->kind == ElementKind::field || element->kind == ElementKind::text) {
            std::vector<std::string> clickable;
            for (const auto& e : window->elements)
                if (e.kind == ElementKind::button || e.kind == ElementKind::list) clickable.push_back(e.id);
            return refusal(LineStyle::err,
                           L("desk.noElement", {orNone(name), window->name, text::join(clickable, ", ")}));
        }
        bringFront(window->id);
        touch(*window, 0);
        std::vector<Event> events{ravi(window->id),
                                  Event::line(LineStyle::sys, L("desk.clicked", {element->id, window->name}))};
        // An element without an action is still clicked with success: the focus and the line come
        // out and nothing follows.
        if (element->click) append(events, run(*element->click, *window, element->id));
        return {std::move(events), true};
    }

    if (verb == "type") {
        // The words are joined again by one blank, so longer gaps in what the player typed do not
        // survive.
        const auto typed = tail(args);
        const auto* window = args.empty() ? nullptr : findApp(args[0], true);
        if (!window || typed.empty()) return refusal(LineStyle::err, L("desk.usage.type"));
        // Text goes to the window's first field in element order; a second one cannot be reached
        // by this verb.
        const auto field = std::find_if(window->elements.begin(), window->elements.end(),
                                        [](const ElementData& e) { return e.kind == ElementKind::field; });
        if (field == window->elements.end()) return refusal(LineStyle::err, L("desk.noField", {window->name}));
        bringFront(window->id);
        touch(*window, 0);
        std::vector<Event> events{ravi(window->id),
                                  Event::line(LineStyle::sys, L("desk.typed", {field->id, window->name}))};
        if (!field->type) return {std::move(events), true};
        const auto& action = *field->type;
        // A field that expects nothing takes any text as right. Otherwise both sides are
        // normalized before they are compared.
        if (!action.expects || text::normalized(typed) == text::normalized(*action.expects)) {
            append(events, run(action.right, *window, field->id));
        } else {
            append(events, apply(action.wrong));
            // The stock line appears only if the field brings no beats of its own for a wrong
            // entry. Either way the outcome is true, so a wrong entry counts as a verb carried
            // out.
            if (!action.wrong) events.push_back(Event::line(LineStyle::err, L("desk.wrong")));
        }
        return {std::move(events), true};
    }

    if (verb == "watch") {
        desk->watching = true;
        return {{Event::line(LineStyle::sys, L("desk.watch", {ownerName()})), Event::progress(L("desk.watching"), 1.6)},
                true};
    }

    return refusal(LineStyle::err, L("unknown", {verb}));
}

}  // namespace halvane
