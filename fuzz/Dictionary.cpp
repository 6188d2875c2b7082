// Writes the fuzzing dictionary for typed lines: the interpreter's verbs, aliases and answer
// words, and every node, file and person named by the shipped chapters in both languages
// (whole names and their single words).

#include "FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iterator>
#include <set>

using namespace halvane;

namespace {

// Walks the tree depth first: a string under one of the four keys is taken, and every member is
// then descended into, whatever its key. Scalars match neither branch and end the recursion. Names
// repeated across chapters and languages collapse in the set.
void collect(const nlohmann::json& j, std::set<std::string>& out)
{
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const auto& key = it.key();
            if (it.value().is_string() && (key == "ip" || key == "name" || key == "id" || key == "app")) {
                const auto name = it.value().get<std::string>();
                out.insert(name);
                std::size_t start = 0;
                while (start < name.size()) {
                    const auto end = name.find(' ', start);
                    // On the last word `end` is npos, so the count is larger than what is left and
                    // substr cuts it to the rest. "old log" yields the whole name, "old" and
                    // "log"; two blanks in a row yield an empty piece, which main skips.
                    out.insert(name.substr(start, end - start));
                    // The loop has to stop here: npos + 1 wraps to 0, and the scan would start
                    // over without end.
                    if (end == std::string::npos) break;
                    start = end + 1;
                }
            }
            collect(it.value(), out);
        }
    } else if (j.is_array()) {
        for (const auto& item : j) collect(item, out);
    }
}

std::string quoted(const std::string& word)
{
    std::string out = "\"";
    // Unsigned keeps UTF-8 bytes in the range 128 to 255, so é comes out as \xC3\xA9 and not as
    // sign-extended digits.
    for (const unsigned char c : word) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace

int main()
{
    std::set<std::string> words(Game::commands.begin(), Game::commands.end());
    for (const auto& [typed, verb] : Game::aliases) words.insert({typed, verb});
    words.insert(Game::yes.begin(), Game::yes.end());
    words.insert(Game::no.begin(), Game::no.end());
    for (const auto& chapter : fuzz::shippedChapters()) {
        std::ifstream in(fuzz::content() / (chapter.id + "." + std::string(language::rawValue(chapter.language)) + ".json"));
        // A file that cannot be read reaches the parser as empty text, and the exception ends the
        // run before any word is printed.
        collect(nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {})), words);
    }
    words.insert({" ", "\n", "\t", "--yes", "-y"});
    for (const auto& word : words)
        if (!word.empty()) std::printf("%s\n", quoted(word).c_str());
    return 0;
}
