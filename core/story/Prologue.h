#pragma once
// How a chapter opens: the epigraph, and the optional prologue interview whose answers are
// recorded as marks before the network game begins.

#include "json/Decode.h"
#include "story/Beat.h"

#include <string>
#include <vector>

namespace halvane {

// The quotation shown when play opens; its text is shown line by line, its source after "— ".
struct Epigraph {
    std::string text;
    std::string source;

    bool operator==(const Epigraph&) const = default;
};

// One offered answer; a reply matches it by its number from 1, its text or its id.
struct AnswerData {
    std::string id;
    std::string text;
    std::vector<Beat> beats;

    bool operator==(const AnswerData&) const = default;
};

// One question of the prologue; the chosen answer's id (or "outro") goes into `mark`.
struct QuestionData {
    std::string mark;
    std::vector<Beat> ask;
    std::vector<AnswerData> answers;
    // Played when the reply matches no answer.
    std::vector<Beat> other;

    bool operator==(const QuestionData&) const = default;
};

struct PrologueData {
    // The terminal prompt during the prologue.
    std::string prompt;
    std::vector<Beat> opening;
    std::vector<QuestionData> questions;
    std::vector<Beat> ending;

    bool operator==(const PrologueData&) const = default;
};

void decode(const json::Value& v, Epigraph& out);
void decode(const json::Value& v, AnswerData& out);
void decode(const json::Value& v, QuestionData& out);
void decode(const json::Value& v, PrologueData& out);

}  // namespace halvane
