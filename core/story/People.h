#pragma once
// The chapter's characters: who they are in the chat, what they give away when asked by the
// right persona, how they answer, and who the player can pass for by wearing their style.

#include "json/Decode.h"
#include "story/Beat.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace halvane {

// A person's replies when asked, each shown after the handle and ": ".
struct TargetLines {
    std::string noPersona;
    std::string badStyle;
    std::string already;
    // The line with which the person reports the player to VORAVEVI.
    std::string report;
    // The reply on granting, by persona id.
    std::map<std::string, std::string> success;

    bool operator==(const TargetLines&) const = default;
};

// A person's reaction to one particular persona.
struct CatchData {
    std::string persona;
    std::optional<std::vector<std::string>> ifKnows;
    std::vector<Beat> beats;

    bool operator==(const CatchData&) const = default;
};

// One character. The first blank-separated word of `name` is the first name.
struct PersonData {
    std::string id;
    std::string name;
    std::string handle;
    // Knowledge that lets the player write in this person's style.
    std::optional<std::string> style;
    std::optional<std::string> pitch;
    std::optional<std::string> stiff;
    std::optional<bool> risky;
    // Knowledge this person gives away when asked; only such people can be asked.
    std::optional<std::string> grants;
    std::optional<std::vector<std::string>> trusts;
    std::optional<TargetLines> lines;
    // The person is the player themself.
    std::optional<bool> own;
    std::optional<std::vector<Beat>> asSelf;
    std::optional<std::vector<Beat>> onGrant;
    std::optional<std::vector<CatchData>> catches;

    bool operator==(const PersonData&) const = default;
};

void decode(const json::Value& v, TargetLines& out);
void decode(const json::Value& v, CatchData& out);
void decode(const json::Value& v, PersonData& out);

}  // namespace halvane
